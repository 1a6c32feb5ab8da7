#pragma once
// The Java side of the bridge, in one place: the classes the library calls and registers natives
// on, and the host methods with their JNI signatures. The Android glue declares exactly these;
// the Java test host checks its classes and the glue's against this table.

#include <cstddef>

namespace jninames {

inline constexpr char kHostStore[] = "com/vantorsoft/luckburrow/HostStore";
inline constexpr char kHostInventory[] = "com/vantorsoft/luckburrow/HostInventory";
/// The natives the activity and its drawing surface call.
inline constexpr char kGameNatives[] = "com/vantorsoft/luckburrow/GameNatives";
/// The natives the host's store calls, from any thread.
inline constexpr char kHostStoreEvents[] = "com/vantorsoft/luckburrow/HostStoreEvents";
/// The platform's sound: background music and effects, called on the game's thread.
inline constexpr char kHostAudio[] = "com/vantorsoft/luckburrow/HostAudio";
/// The platform's HTTP stack, called on the library's HTTP worker thread.
inline constexpr char kHostHttp[] = "com/vantorsoft/luckburrow/HostHttp";

/// The host methods the game calls, in the order of HostMethod::Id.
struct HostMethod {
    enum Id {
        kInitialize,
        kStoreOpening,
        kBuyCurrencyPack,
        kGetTapjoyFreeCash,
        kEasyJavaCall,
        kEasyJavaStringCall,
        kGetCurrencyBalance,
        kAddCurrencyAmount,
        kRemoveCurrencyAmount,
        kCount
    };
    const char* className;
    const char* name;
    const char* signature;
};

inline constexpr HostMethod kHostMethods[HostMethod::kCount] = {
    {kHostStore, "initialize", "(Z)V"},
    {kHostStore, "storeOpening", "()V"},
    {kHostStore, "buyCurrencyPack", "(Ljava/lang/String;)V"},
    {kHostStore, "getTapjoyFreeCash", "()V"},
    {kHostStore, "easyJavaCall", "(Ljava/lang/String;)V"},
    {kHostStore, "easyJavaStringCall", "(Ljava/lang/String;)Ljava/lang/String;"},
    {kHostInventory, "getCurrencyBalance", "(Ljava/lang/String;)J"},
    {kHostInventory, "addCurrencyAmount", "(Ljava/lang/String;J)J"},
    {kHostInventory, "removeCurrencyAmount", "(Ljava/lang/String;J)J"},
};

/// The sound methods, in the order of AudioMethod::Id. Paths are full file paths; an effect's id
/// is the host's own, 0 when nothing plays; a volume goes from 0 (silent) to 1 (as mastered).
struct AudioMethod {
    enum Id {
        kPreloadMusic,
        kPlayMusic,
        kStopMusic,
        kPauseMusic,
        kResumeMusic,
        kIsMusicPlaying,
        kPlayEffect,
        kStopEffect,
        kPauseAllEffects,
        kResumeAllEffects,
        kStopAllEffects,
        kPreloadEffect,
        kUnloadEffect,
        kSetMusicVolume,
        kSetEffectsVolume,
        kCount
    };
};

inline constexpr HostMethod kHostAudioMethods[AudioMethod::kCount] = {
    {kHostAudio, "preloadMusic", "(Ljava/lang/String;)V"},
    {kHostAudio, "playMusic", "(Ljava/lang/String;Z)V"},
    {kHostAudio, "stopMusic", "()V"},
    {kHostAudio, "pauseMusic", "()V"},
    {kHostAudio, "resumeMusic", "()V"},
    {kHostAudio, "isMusicPlaying", "()Z"},
    {kHostAudio, "playEffect", "(Ljava/lang/String;Z)I"},
    {kHostAudio, "stopEffect", "(I)V"},
    {kHostAudio, "pauseAllEffects", "()V"},
    {kHostAudio, "resumeAllEffects", "()V"},
    {kHostAudio, "stopAllEffects", "()V"},
    {kHostAudio, "preloadEffect", "(Ljava/lang/String;)V"},
    {kHostAudio, "unloadEffect", "(Ljava/lang/String;)V"},
    {kHostAudio, "setMusicVolume", "(F)V"},
    {kHostAudio, "setEffectsVolume", "(F)V"},
};

/// One HTTP request: method, URL, headers (name, value, name, value...), body, connect and total
/// time-outs in milliseconds, the reply cap in bytes, the trusted CAs as PEM text ("": the
/// system's), and two out-parameters: the status (0 without a complete reply) and the failure
/// text (null when none). Returns the reply's body, null without one.
inline constexpr HostMethod kHostHttpSend = {
    kHostHttp, "send",
    "(Ljava/lang/String;Ljava/lang/String;[Ljava/lang/String;[BIIILjava/lang/String;[I"
    "[Ljava/lang/String;)[B"};

/// One native method the library registers: class, Java name and JNI signature.
struct NativeEntry {
    const char* className;
    const char* name;
    const char* signature;
};

/// Every native the library registers (see Natives.cpp).
const NativeEntry* nativeEntries(std::size_t* count);

}  // namespace jninames
