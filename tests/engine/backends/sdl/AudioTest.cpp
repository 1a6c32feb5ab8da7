// The SDL_mixer audio engine on SDL's dummy audio driver (nothing is heard, nothing waits): ids,
// stopping, pausing, music state, preloading, missing files, the limited mix and the volumes.
// Tests of game code record audio calls instead: SDL_mixer plays in real time.

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>

#include "engine/backends/sdl/SdlAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Assets.h"
#include "engine/io/FileUtils.h"
#include "tests/engine/backends/sdl/SdlTestSupport.h"

using namespace engine;

namespace {

// Writes the low byte first, the order RIFF files use, whatever the host's own byte order: 22050
// (0x5622) goes out as 0x22, 0x56.
void put16(std::ofstream& out, std::uint16_t v) {
    out.put(static_cast<char>(v & 0xff)).put(static_cast<char>(v >> 8));
}
// Low half first, so that with put16's order all four bytes run from least to most significant.
void put32(std::ofstream& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xffff));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

// A mono 16-bit WAV of a quiet tone.
std::string writeWav(const std::string& name, double seconds) {
    // The file lands in the directory SetUp makes the asset root, so tests can name it without a
    // path.
    std::string path = sdltest::outputDir() + "/" + name;
    // Two seconds give 44100 samples, which at two bytes each make 88200 bytes of data.
    const std::uint32_t rate = 22050, samples = static_cast<std::uint32_t>(rate * seconds);
    std::ofstream out(path, std::ios::binary);
    out << "RIFF";
    // The RIFF size leaves out its own eight-byte header: 4 bytes of "WAVE", 24 of format chunk
    // and 8 of data header make the 36. For 44100 samples it is 88236.
    put32(out, 36 + samples * 2);
    out << "WAVEfmt ";
    // The format chunk's 16 bytes: PCM (1), one channel, the sample rate, bytes per second, bytes
    // per sample frame, bits per sample. The rates and sizes must agree with the samples written
    // below.
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, rate);
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    out << "data";
    put32(out, samples * 2);
    // The sine moves 0.05 radians a sample, about 175 Hz at this rate, and peaks at 800 of a
    // possible 32767.
    for (std::uint32_t i = 0; i < samples; ++i)
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(800 * std::sin(i * 0.05))));
    return path;
}

// Each test builds its own engine as a local, so it is destroyed before TearDown, while the log
// sink is still in place.
class AudioTest : public testing::Test {
  protected:
    void SetUp() override {
        (void)sdltest::outputDir();  // selects the dummy driver
        FileUtils::shared().setAssetRoot(sdltest::outputDir());
        // The list of missing assets outlives a single test, so it is emptied here for the tests
        // that compare it whole.
        clearMissingAssets();
        tone = writeWav("tone.wav", 2.0);
        // The sink captures this fixture, so TearDown has to put the previous one back before the
        // fixture goes away.
        previousSink = setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        setLogSink(previousSink);
        FileUtils::shared().setAssetRoot(std::string(LB_SOURCE_DIR) + "/assets");
    }
    std::string tone;
    std::vector<std::string> logLines;
    LogSink previousSink;
};

TEST_F(AudioTest, AMissingSoundIsLoggedOnceAndPlaysNothing) {
    SdlAudioEngine audio;
    ASSERT_TRUE(audio.isOpen());
    const unsigned first = audio.playEffect("NoSuchSound.wav");
    const unsigned second = audio.playEffect("NoSuchSound.wav");
    audio.preloadEffect("NoSuchSound.wav");
    audio.playBackgroundMusic("NoSuchMusic.mp3", true);
    audio.playBackgroundMusic("NoSuchMusic.mp3", true);

    // Even a sound that could not be loaded gets an id of its own.
    EXPECT_NE(first, second);
    EXPECT_FALSE(audio.isEffectPlaying(first));
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // Five requests for two absent files: one line each, whether asked for by playing or
    // preloading.
    EXPECT_EQ(logLines.size(), 2u);
    EXPECT_EQ(missingAssets(), (std::vector<std::string>{"NoSuchSound.wav", "NoSuchMusic.mp3"}));
}

TEST_F(AudioTest, AStoppedSoundsIdNeverStopsTheSoundThatReusedItsChannel) {
    // A single channel forces the next sound onto the one just freed. The sounds loop so that none
    // ends by itself between the checks.
    SdlAudioEngine audio(1);
    const unsigned first = audio.playEffect("tone.wav", true);
    EXPECT_TRUE(audio.isEffectPlaying(first));
    const unsigned refused = audio.playEffect("tone.wav", true);  // the only channel is busy
    EXPECT_FALSE(audio.isEffectPlaying(refused));
    EXPECT_TRUE(audio.isEffectPlaying(first));

    audio.stopEffect(first);
    EXPECT_FALSE(audio.isEffectPlaying(first));
    const unsigned next = audio.playEffect("tone.wav", true);  // on the same channel
    // The stale id must be recognised as such, although its old channel is busy again.
    audio.stopEffect(first);
    EXPECT_TRUE(audio.isEffectPlaying(next));
    audio.stopAllEffects();
    EXPECT_FALSE(audio.isEffectPlaying(next));
}

TEST_F(AudioTest, EffectsPauseAndResumeTogether) {
    SdlAudioEngine audio;
    const unsigned a = audio.playEffect("tone.wav", true);
    const unsigned b = audio.playEffect(tone, true);  // a full path works as well
    audio.pauseAllEffects();
    EXPECT_TRUE(audio.isEffectPaused(a));
    EXPECT_TRUE(audio.isEffectPaused(b));
    audio.resumeAllEffects();
    EXPECT_FALSE(audio.isEffectPaused(a));
    EXPECT_TRUE(audio.isEffectPlaying(b));
    EXPECT_EQ(audio.loadedEffectCount(), 1u);  // one file, one chunk
}

TEST_F(AudioTest, MusicPlaysPausesResumesAndStops) {
    SdlAudioEngine audio;
    audio.playBackgroundMusic("tone.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.currentMusic(), "tone.wav");
    audio.pauseBackgroundMusic();
    // Paused music counts as not playing, but it is stopping that clears the current name.
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.currentMusic(), "");
}

TEST_F(AudioTest, TheGamesMp3MusicLoads) {
    // A full path, since the asset root is the test output directory here.
    const std::string mp3 = std::string(LB_SOURCE_DIR) + "/assets/GameHallMusic.mp3";
    if (!FileUtils::shared().isFileExist(mp3)) GTEST_SKIP() << "no game assets";
    SdlAudioEngine audio;
    audio.playBackgroundMusic(mp3, false);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(missingAssets().empty());
}

TEST_F(AudioTest, TheMixIsLimitedAndTheVolumesScaleMusicAndEveryChannelWithHeadroom) {
    SdlAudioEngine audio(4);
    ASSERT_TRUE(audio.isOpen());
    EXPECT_TRUE(audio.isLimited());
    // Full volume is half of SDL_mixer's: the limiter's make-up gain gives the rest back.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    audio.setMusicVolume(0.25f);
    audio.setEffectsVolume(2);  // more than full is full
    audio.playBackgroundMusic("tone.wav", true);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 1);
    // Full is 64 of SDL_mixer's 128, so a quarter gives 16; passing -1 only asks for the volume.
    // The music started after the volume was set and must keep it.
    EXPECT_EQ(Mix_VolumeMusic(-1), 16);
    for (int channel = 0; channel < 4; ++channel) EXPECT_EQ(Mix_Volume(channel, -1), 64);
    // Below zero is clamped to silence. A raw negative value would make SDL_mixer report the
    // volume instead of setting it.
    audio.setEffectsVolume(-1);
    EXPECT_EQ(Mix_Volume(3, -1), 0);
}

TEST_F(AudioTest, UnloadingAnEffectStopsItAndFreesIt) {
    SdlAudioEngine audio;
    audio.preloadEffect("tone.wav");
    EXPECT_EQ(audio.loadedEffectCount(), 1u);
    // Looping, so only the unload can be what ends it.
    const unsigned id = audio.playEffect("tone.wav", true);
    audio.unloadEffect("tone.wav");
    EXPECT_FALSE(audio.isEffectPlaying(id));
    EXPECT_EQ(audio.loadedEffectCount(), 0u);
    audio.unloadEffect("tone.wav");  // twice is harmless

    const std::string damaged = sdltest::outputDir() + "/damaged.wav";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the engine reads them.
    std::ofstream(damaged, std::ios::binary) << "RIFF nonsense";
    audio.playEffect("damaged.wav");
    // A file that exists but cannot be decoded is listed like an absent one.
    EXPECT_EQ(missingAssets(), std::vector<std::string>{"damaged.wav"});
}

}  // namespace
