package com.vantorsoft.luckburrow;

import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.TreeSet;
import java.util.concurrent.CyclicBarrier;

/**
 * The Java test host's scenarios: the game library driven through its natives as the Android
 * glue drives it, on a surface of 1280 × 720 pixels (show-all letterboxing on the sides).
 * Arguments: the scenario ("play", "partial-host" or "declarations"), the data folder and the
 * asset root.
 */
public final class JniScenarios {
    private static final int WIDTH = 1280, HEIGHT = 720;
    private static final String COINS = "currency_coins";
    private static final String[] BOOSTERS = {
        "currency_booster2x", "currency_booster3x", "currency_booster5x", "currency_booster10x"
    };
    /** Characters from one to four UTF-8 bytes, two outside the BMP. */
    private static final String DEVICE_ID = "dev-\u00e9\u20ac-\uD834\uDD1E-\uD83D\uDE00";

    private static final List<String> log = new ArrayList<>();

    private JniScenarios() {}

    public static void main(String[] args) throws Exception {
        switch (args[0]) {
            case "play":
                play(args[1], args[2]);
                break;
            case "partial-host":
                partialHost(args[1], args[2]);
                break;
            case "declarations":
                declarations();
                break;
            case "exit-in-flight":
                exitInFlight(args[1], args[2]);
                break;
            default:
                throw new IllegalArgumentException("no scenario " + args[0]);
        }
    }

    // --- the scenarios ----------------------------------------------------------------------

    private static void play(String dataDir, String assetRoot) throws Exception {
        HostRecord.deviceId = DEVICE_ID;
        start(dataDir, assetRoot);
        expectNoLog("is missing");
        expectNoLog("do not match");
        expectDeclarationsMatch(HostStore.class, HostInventory.class, HostHttp.class,
                HostAudio.class);

        List<String> calls = texts(HostRecord.calls());
        int initialize = calls.indexOf("initialize(true)");
        int firstBalance = firstStartingWith(calls, "getCurrencyBalance(");
        check(initialize == 0, "initialize(true) is the first host call: " + calls);
        check(firstBalance > initialize, "a balance is read after initialize: " + calls);
        check(calls.contains("addCurrencyAmount(" + COINS + ", 3000)"), "3000 coins: " + calls);
        for (String booster : BOOSTERS) {
            check(calls.contains("addCurrencyAmount(" + booster + ", 5)"), "5 " + booster);
        }
        for (HostRecord.Call call : HostRecord.calls()) {
            check(call.thread == Thread.currentThread(), call + " came on the game's thread");
        }
        frames(10);
        check(screen().equals("lobby"), "the lobby is shown");
        check("3000".equals(number("coins")), "the lobby shows 3000 coins");
        // Sound goes to the host's HostAudio with full paths (the recording host checks the file).
        check(HostRecord.sounds().contains("playMusic(GameHallMusic.mp3, true)"),
                "the lobby's music plays: " + HostRecord.sounds());
        // The stored volumes (music 70 %, effects 100 % at first) reach the host's player first.
        List<String> launch = HostRecord.sounds();
        check(launch.indexOf("setMusicVolume(0.7)") >= 0
                        && launch.indexOf("setEffectsVolume(1.0)") >= 0
                        && launch.indexOf("setMusicVolume(0.7)")
                                < launch.indexOf("playMusic(GameHallMusic.mp3, true)"),
                "the volumes before the music: " + launch);
        // A sound whose file is not there is logged once and never reaches the host.
        int heard = HostRecord.sounds().size();
        check(TestProbe.playEffect("NoSuchSound.wav") == 0, "no id for a missing sound");
        check(TestProbe.playEffect("NoSuchSound.wav") == 0, "nor the second time");
        check(HostRecord.sounds().size() == heard, "the host was not asked");
        expectLog("audio: cannot load sound \"NoSuchSound.wav\": no such file");
        check(countContaining(log, "NoSuchSound.wav") == 1, "logged once: " + log);

        // Text across the bridge, both ways, outside the BMP included.
        check(DEVICE_ID.equals(TestProbe.deviceId()), "the device id survives the bridge");
        String[][] texts = {
            {"", ""}, {"a\u0000b", "a\u0000b"}, {DEVICE_ID, DEVICE_ID},
            {"lone \uD800 high", "lone \uFFFD high"}, {"lone \uDC00", "lone \uFFFD"},
        };
        for (String[] text : texts) {
            check(text[1].equals(TestProbe.roundTrip(text[0])), "round trip of " + text[0]);
        }

        // A host call from a thread of the library's own is refused and logged.
        check(TestProbe.balanceFromOtherThread(COINS) == 0, "no balance off the game's thread");
        expectLog("getCurrencyBalance called off the game's thread");

        // The game's natives refuse other threads too.
        Thread stray = new Thread(GameNatives::nativeRender, "stray");
        stray.start();
        stray.join();
        expectLog("nativeRender called off the game's thread; skipped");
        renderer();

        // The idle lobby has frames to wait for (once its requests are answered); a touch wants
        // the next one at once.
        float quiet = 0;
        for (int i = 0; i < 500 && !(quiet > 0); ++i) {
            quiet = GameNatives.nativeRender();
            Thread.sleep(10);
        }
        check(quiet > 0, "the idle lobby lets the view wait");
        GameNatives.nativeTouchesBegin(9, 1, 1);
        check(GameNatives.nativeRender() == 0, "a touch wants the next frame at once");
        GameNatives.nativeTouchesCancel(new int[] {9}, new float[] {1}, new float[] {1});
        framePacer();
        keyboard();
        volumeSliderAndBackInTheLobby();

        // A new size in the same context reaches the game: a node's pixels move with it.
        float[] wide = TestProbe.centreInPixels("tag:902");
        GameNatives.nativeResize(WIDTH / 2, HEIGHT / 2);
        expectLog("the surface is now 640 x 360");
        float[] half = TestProbe.centreInPixels("tag:902");
        check(Math.abs(half[0] - wide[0] / 2) < 1 && Math.abs(half[1] - wide[1] / 2) < 1,
                "the node's pixels halve with the surface");
        GameNatives.nativeResize(0, HEIGHT);
        expectLog("a surface of 0 x 720; ignored");
        GameNatives.nativeResize(WIDTH, HEIGHT);
        frames(1);

        // Touch arrays that do not match are refused; a cancelled touch does nothing.
        GameNatives.nativeTouchesMove(new int[] {1, 2}, new float[] {1}, new float[] {1, 2});
        expectLog("touches with 2 ids and 1, 2 positions; ignored");
        GameNatives.nativeTouchesBegin(7, 10, 10);
        GameNatives.nativeTouchesCancel(new int[] {7}, new float[] {10}, new float[] {10});

        // Into the machine at 1 coin a line.
        int before = HostRecord.calls().size();
        tap("tag:902");
        check(since(before).contains("easyJavaCall(on_single_slot_enter)"), "machine entered");
        frames(90);
        check(screen().equals("machine"), "the machine is shown: " + screen());

        // A spin takes the total bet.
        long totalBet = Long.parseLong(number("totalBetLabel"));
        check(totalBet > 0, "a total bet is shown");
        before = HostRecord.calls().size();
        tap("spinButton");
        check(since(before).contains("removeCurrencyAmount(" + COINS + ", " + totalBet + ")"),
                "the spin took " + totalBet + ": " + since(before));
        int sounds = HostRecord.sounds().size();
        frames(60 * 8);
        check(HostRecord.sounds().size() > sounds, "the spin made sounds");
        expectNoLog("threw");  // every sound's file was there

        // A purchase sent from another thread shows at the next frame.
        HostRecord.add(COINS, 500000);
        String expected = Long.toString(HostRecord.balance(COINS));
        Thread billing = new Thread(() -> HostStoreEvents.marketPurchase(COINS), "billing");
        billing.start();
        billing.join();
        check(!expected.equals(number("coinsLabel")), "nothing before the frame");
        frames(1);
        check(expected.equals(number("coinsLabel")),
                "the purchase shows: " + TestProbe.labelText("coinsLabel") + " for " + expected);
        expectLog("store: purchase of " + COINS);

        // Pause saves the profile (the spin's experience), resume goes on.
        String saved = TestProbe.storedText("User_UserExp");
        GameNatives.nativeOnPause();
        check(!saved.equals(TestProbe.storedText("User_UserExp")), "pause saved the profile");
        List<String> paused = HostRecord.sounds();
        check(paused.subList(paused.size() - 2, paused.size())
                        .equals(Arrays.asList("pauseMusic()", "pauseAllEffects()")),
                "pause silences the game: " + paused);
        frames(5);
        GameNatives.nativeOnResume();
        List<String> resumed = HostRecord.sounds();
        check(resumed.subList(resumed.size() - 2, resumed.size())
                        .equals(Arrays.asList("resumeMusic()", "resumeAllEffects()")),
                "resume plays on: " + resumed);
        // Resume asks the score service for a waiting prize, through the library's HTTP client:
        // the host's HostHttp on the client's worker thread, to the score service over TLS.
        check(TestProbe.pendingRequests() > 0, "the prize request is on its way");
        expectNoLog("no HTTP client");
        check(TestProbe.awaitRequests(30), "the prize request was answered");
        expectNoLog("http score");  // no failure or error status was logged
        frames(5);
        httpRequests();

        // A host method that throws is logged, and the game goes on to the lobby.
        HostRecord.throwOnce("easyJavaCall(on_single_slot_backhome)");
        before = HostRecord.calls().size();
        tap("homeButton");
        expectLog("easyJavaCall threw java.lang.IllegalStateException: the test host refuses");
        frames(90);
        check(screen().equals("lobby"), "back in the lobby after the throw: " + screen());
        check(since(before).contains("easyJavaCall(showbannerads)"), "the host is still called");

        // The surface is re-created: same lobby, textures loaded again.
        long handle = TestProbe.textureHandle("HomeBackground@2x.png");
        int live = TestProbe.liveTextures();
        check(handle != 0, "the lobby's background is cached");
        GameNatives.nativeInit(WIDTH, HEIGHT);
        long reloaded = TestProbe.textureHandle("HomeBackground@2x.png");
        check(reloaded != 0 && reloaded != handle, "the background was loaded again");
        check(TestProbe.liveTextures() == live, "old textures were released");
        frames(3);
        check(screen().equals("lobby"), "the lobby stays after the re-created surface");
        check(expected.equals(number("coins")), "the coins stay");
        check(countStartingWith(texts(HostRecord.calls()), "initialize(") == 1, "no new launch");
        expectNoLog("is missing");
        backInTheMachine();
    }

    /**
     * The settings' music slider reaches the host's player as it moves; Back closes the settings
     * (their close button), then in the lobby asks whether to leave: Back again stays, LEAVE asks
     * the host to end the app.
     */
    private static void volumeSliderAndBackInTheLobby() {
        tap("Setting.png");
        frames(1);
        check(TestProbe.centreInPixels("musicVolume") != null, "the settings are open");
        int heard = HostRecord.sounds().size();
        tap("musicVolume");
        frames(1);
        String percent = TestProbe.labelText("musicVolumePercent").replace(" %", "");
        String volume = "setMusicVolume(" + Integer.parseInt(percent) / 100f + ")";
        List<String> sounds = HostRecord.sounds();
        check(sounds.subList(heard, sounds.size()).contains(volume),
                "the slider's " + percent + " % reached the player: " + sounds.subList(heard,
                        sounds.size()));

        GameNatives.nativeBack();
        frames(1);
        check(TestProbe.centreInPixels("musicVolume") == null, "Back closed the settings");
        check(TestProbe.centreInPixels("leaveGameDialog") == null, "and asked nothing");

        int before = HostRecord.calls().size();
        GameNatives.nativeBack();
        frames(1);
        check(TestProbe.centreInPixels("leaveGameStay") != null, "Back in the lobby asks");
        GameNatives.nativeBack();
        frames(1);
        check(TestProbe.centreInPixels("leaveGameDialog") == null, "Back again stays");
        GameNatives.nativeBack();
        frames(1);
        tap("leaveGameLeave");
        frames(1);
        check(since(before).equals(Arrays.asList("easyJavaCall(quitgame)")),
                "LEAVE asks the host to end the app, once: " + since(before));
        check(TestProbe.centreInPixels("leaveGameDialog") == null, "the question is gone");
        check(screen().equals("lobby"), "the test host ends nothing: " + screen());
    }

    /** Back on the slot screen leaves for the lobby as its home button does, once it is on. */
    private static void backInTheMachine() {
        tap("tag:902");
        frames(90);
        check(screen().equals("machine"), "the machine is shown again: " + screen());
        int before = HostRecord.calls().size();
        tap("spinButton");
        GameNatives.nativeBack();
        frames(1);
        check(!since(before).contains("easyJavaCall(on_single_slot_backhome)"),
                "the home button is off while the reels turn, and so is Back");
        frames(60 * 8);
        check(screen().equals("machine"), "still in the machine: " + screen());
        GameNatives.nativeBack();
        check(since(before).contains("easyJavaCall(on_single_slot_backhome)"),
                "Back leaves the machine: " + since(before));
        frames(90);
        check(screen().equals("lobby"), "Back reached the lobby: " + screen());
        check(TestProbe.centreInPixels("leaveGameDialog") == null, "without asking to leave");
    }

    /** The host's HTTP stack through the library's client, against the score service. */
    private static void httpRequests() {
        String service = System.getenv("LUCKBURROW_SCORE_URL");
        check(service != null && service.startsWith("https://"), "a score service runs");
        String[][] cases = {  // method, address, reply cap ("0": the client's), answer
            {"GET", service + "/healthz", "0", "200 ok"},
            {"GET", service + "/healthz", "2", "0 reply larger than 2 bytes"},
            {"GET", service + "/no-such-page", "0", "404 HTTP status 404"},
            {"get", service + "/healthz", "0", "0 invalid method"},
            {"GET", "ftp://127.0.0.1/file", "0", "0 unsupported protocol ftp"},
            {"GET", service.replace("127.0.0.1", "localhost.invalid") + "/healthz", "0", "0 java."},
            {"GET", service.replace("https://", "http://") + "/healthz", "0", "0 java."},
        };
        for (String[] c : cases) {
            String answer = TestProbe.request(c[0], c[1], Integer.parseInt(c[2]));
            check(answer.startsWith(c[3]), c[0] + " " + c[1] + " gives " + c[3] + ": " + answer);
        }
    }

    /** A number read-out as plain digits (read-outs group thousands with commas). */
    private static String number(String labelName) {
        return TestProbe.labelText(labelName).replace(",", "");
    }

    private static void partialHost(String dataDir, String assetRoot) throws Exception {
        start(dataDir, assetRoot);
        expectLog("HostStore.easyJavaCall (Ljava/lang/String;)V is missing; its calls are skipped");
        log.clear();
        frames(10);
        tap("tag:902");
        frames(90);
        check(screen().equals("machine"), "the machine opens without easyJavaCall");
        long totalBet = Long.parseLong(number("totalBetLabel"));
        int before = HostRecord.calls().size();
        tap("spinButton");
        check(since(before).contains("removeCurrencyAmount(" + COINS + ", " + totalBet + ")"),
                "the spin took the bet");
        frames(60 * 4);
        expectNoLog("is missing");  // logged once, at load
    }

    /**
     * The glue's classes (compiled against stubs of the Android types they use) declare exactly
     * the natives the library registers and the host methods it calls.
     */
    private static void declarations() throws Exception {
        Class.forName("com.vantorsoft.luckburrow.GameNatives");  // loads the library
        expectNoLog("is missing");
        expectNoLog("do not match");
        expectDeclarationsMatch(HostStore.class, HostInventory.class, HostHttp.class,
                HostAudio.class);
        unpacking();
        quitAction();
    }

    /** The glue's HostStore ends the activity on "quitgame" alone, until the activity is gone. */
    private static void quitAction() throws Exception {
        int[] ended = {0};
        Runnable quit = () -> ended[0]++;
        android.content.Context context =
                new android.app.Activity() {
                    @Override
                    public android.content.SharedPreferences getSharedPreferences(
                            String name, int mode) {
                        return null;
                    }
                };
        // The activity's part of the glue, which the test hosts' stores lack: looked up by name.
        HostStore.class.getDeclaredMethod("attach", android.content.Context.class, String.class,
                        Runnable.class).invoke(null, context, "id", quit);
        // The partial test host has no easyJavaCall: looked up by name, as attach is.
        Method easyJavaCall = HostStore.class.getMethod("easyJavaCall", String.class);
        easyJavaCall.invoke(null, "showbannerads");
        check(ended[0] == 0, "other actions end nothing");
        easyJavaCall.invoke(null, "quitgame");
        check(ended[0] == 1, "quitgame ends the activity");
        HostStore.class.getDeclaredMethod("detach", Runnable.class).invoke(null, quit);
        easyJavaCall.invoke(null, "quitgame");
        check(ended[0] == 1, "an activity that is gone is not ended again");
    }

    /**
     * The glue's asset copy (AssetUnpacker, which GameActivity runs off the UI thread): every
     * file of a folder tree copied with its progress counted up to the whole, once per update.
     */
    private static void unpacking() throws Exception {
        java.nio.file.Path from = java.nio.file.Files.createTempDirectory("lb-assets-from");
        java.nio.file.Path to = java.nio.file.Files.createTempDirectory("lb-assets-to");
        String[] files = {"a.png", "fonts/b.ttf", "fonts/deep/c.plist", "d.mp3"};
        for (String file : files) {
            java.nio.file.Path path = from.resolve(file);
            java.nio.file.Files.createDirectories(path.getParent());
            java.nio.file.Files.write(path, file.getBytes(java.nio.charset.StandardCharsets.UTF_8));
        }
        AssetUnpacker.Source folder =
                new AssetUnpacker.Source() {
                    @Override
                    public String[] list(String path) {
                        String[] names = from.resolve(path).toFile().list();
                        if (names == null) return new String[0];
                        Arrays.sort(names);
                        return names;
                    }

                    @Override
                    public java.io.InputStream open(String path) throws java.io.IOException {
                        return java.nio.file.Files.newInputStream(from.resolve(path));
                    }
                };
        List<String> progress = new ArrayList<>();
        AssetUnpacker.Progress counted = (done, total) -> progress.add(done + "/" + total);
        AssetUnpacker.unpack(folder, to.toFile(), 5, counted);
        check(progress.equals(Arrays.asList("1/4", "2/4", "3/4", "4/4")), "progress: " + progress);
        for (String file : files) {
            check(file.equals(new String(java.nio.file.Files.readAllBytes(to.resolve(file)),
                            java.nio.charset.StandardCharsets.UTF_8)), file + " copied");
        }
        // The same update again: nothing copied; a new update copies again.
        java.nio.file.Files.write(from.resolve("a.png"), new byte[] {1});
        progress.clear();
        AssetUnpacker.unpack(folder, to.toFile(), 5, counted);
        check(progress.equals(Arrays.asList("1/1")), "unpacked once per update: " + progress);
        check(java.nio.file.Files.size(to.resolve("a.png")) == 5, "the copy was left alone");
        AssetUnpacker.unpack(folder, to.toFile(), 6, counted);
        check(java.nio.file.Files.size(to.resolve("a.png")) == 1, "a new update copies again");
    }

    // --- helpers ----------------------------------------------------------------------------

    /**
     * Who holds the renderer: a nativeInit from another thread is refused while the game runs;
     * once the view paused the game, a new view's renderer thread takes it over, and two such
     * calls at once are taken one after the other (the second finds the game running again).
     */
    private static void renderer() throws Exception {
        Thread rogue = new Thread(() -> GameNatives.nativeInit(WIDTH, HEIGHT), "rogue");
        rogue.start();
        rogue.join();
        expectLog("nativeInit called off the game's thread while the game runs; refused");
        int refusedBefore = countContaining(log, "while the game runs; refused");
        int reloadsBefore = countContaining(log, "the surface was re-created");
        GameNatives.nativeOnPause();
        // Two new views at once; each then pauses, as a view does when it goes away.
        CyclicBarrier bothInitialised = new CyclicBarrier(2);
        Thread[] views = new Thread[2];
        for (int i = 0; i < views.length; ++i) {
            views[i] = new Thread(() -> {
                GameNatives.nativeInit(WIDTH, HEIGHT);
                try {
                    bothInitialised.await();
                } catch (Exception error) {
                    throw new IllegalStateException(error);
                }
                GameNatives.nativeOnPause();
            }, "view-" + i);
        }
        for (Thread view : views) view.start();
        for (Thread view : views) view.join();
        drainLog();
        check(countContaining(log, "the surface was re-created") == reloadsBefore + 1,
                "one new view took the renderer over: " + log);
        check(countContaining(log, "while the game runs; refused") == refusedBefore + 1,
                "the other was refused: " + log);
        // This thread takes it back as a new view would, the holder having paused.
        GameNatives.nativeInit(WIDTH, HEIGHT);
        frames(1);
        check(screen().equals("lobby"), "the lobby is shown again: " + screen());
    }

    /** The platform keyboard's natives: text and deletions reach the box, return ends it. */
    private static void keyboard() {
        check(!GameNatives.nativeWantsKeyboard(), "no keyboard in the lobby");
        GameNatives.nativeTextInsert("ignored");  // nothing being edited: dropped
        TestProbe.beginEditing();
        check(GameNatives.nativeWantsKeyboard(), "the keyboard opens while a box is edited");
        GameNatives.nativeTextInsert("Ann");
        GameNatives.nativeTextInsert("\u00e9\uD83D\uDE00");
        GameNatives.nativeTextDelete();
        GameNatives.nativeTextInsert("e");
        check(GameNatives.nativeRender() == 0, "typing wants the next frame at once");
        GameNatives.nativeTextReturn();
        check("Ann\u00e9e|returned".equals(TestProbe.editedText()),
                "typed, deleted and returned: " + TestProbe.editedText());
        check(!GameNatives.nativeWantsKeyboard(), "the keyboard closes when editing ends");
        TestProbe.beginEditing();
        GameNatives.nativeKeyboardClosed();
        check("|ended".equals(TestProbe.editedText()), "closing the keyboard ends editing");
    }

    /** The view's pacing as GameSurfaceView drives it. */
    private static void framePacer() {
        List<String> asked = new ArrayList<>();
        FramePacer pacer =
                new FramePacer(
                        new FramePacer.Frames() {
                            @Override
                            public void requestNow() {
                                asked.add("now");
                            }

                            @Override
                            public void requestAfter(long millis) {
                                asked.add("after " + millis);
                            }

                            @Override
                            public void cancelDelayed() {
                                asked.add("cancel");
                            }
                        });
        pacer.frameDone(0);
        pacer.frameDone(0.2501f);
        pacer.frameDone(Float.POSITIVE_INFINITY);
        pacer.frameDone(Float.NaN);
        FramePacer.wakeAll();  // not attached: not woken
        pacer.attach();
        FramePacer.wakeAll();
        pacer.detach();
        check(asked.equals(Arrays.asList("now", "after 251", "cancel", "now", "cancel", "now",
                "cancel")), "the pacer's requests: " + asked);
    }

    /**
     * The JVM ends while a request is in flight: a server that takes the connection and never
     * answers holds HostHttp.send; the scenario returns, the process exits, and the library's HTTP
     * client must not wait for the call the JVM has frozen (the test's time-out catches a hang).
     */
    private static void exitInFlight(String dataDir, String assetRoot) throws Exception {
        start(dataDir, assetRoot);
        java.net.ServerSocket silent = new java.net.ServerSocket(0, 1,
                java.net.InetAddress.getLoopbackAddress());
        TestProbe.sendAndLeave("http://127.0.0.1:" + silent.getLocalPort() + "/silent");
        silent.setSoTimeout(10000);
        java.net.Socket taken = silent.accept();  // the request is in HostHttp.send now
        check(TestProbe.pendingRequests() > 0, "the request is in flight");
        check(taken.isConnected(), "the server holds the connection");
    }

    private static void start(String dataDir, String assetRoot) {
        GameNatives.nativeSetDirectories(dataDir, assetRoot);
        GameNatives.nativeInit(WIDTH, HEIGHT);
        TestProbe.seedRandom(7);  // the same spins every run
        drainLog();
        check(!log.contains("android: the game did not launch"), "the game launched");
    }

    private static void expectDeclarationsMatch(Class<?>... hostClasses) {
        TreeSet<String> declared = new TreeSet<>();
        for (Class<?> owner : Arrays.asList(GameNatives.class, HostStoreEvents.class)) {
            for (Method method : owner.getDeclaredMethods()) {
                if (Modifier.isNative(method.getModifiers())) declared.add(entry(method));
            }
        }
        TreeSet<String> registered = new TreeSet<>(Arrays.asList(TestProbe.registeredNatives()));
        check(declared.equals(registered),
                "natives: declared " + declared + ", registered " + registered);

        TreeSet<String> offered = new TreeSet<>();
        for (Class<?> owner : hostClasses) {
            for (Method method : owner.getDeclaredMethods()) {
                int modifiers = method.getModifiers();
                if (Modifier.isStatic(modifiers) && Modifier.isPublic(modifiers)) {
                    offered.add(entry(method));
                }
            }
        }
        for (String wanted : TestProbe.hostMethods()) {
            check(offered.contains(wanted), "the host offers " + wanted + ": " + offered);
        }
    }

    private static String entry(Method method) {
        StringBuilder text = new StringBuilder();
        text.append(method.getDeclaringClass().getSimpleName()).append('.');
        text.append(method.getName()).append(" (");
        for (Class<?> parameter : method.getParameterTypes()) text.append(descriptor(parameter));
        return text.append(')').append(descriptor(method.getReturnType())).toString();
    }

    private static String descriptor(Class<?> type) {
        if (type.isArray()) return "[" + descriptor(type.getComponentType());
        if (type == void.class) return "V";
        if (type == boolean.class) return "Z";
        if (type == int.class) return "I";
        if (type == byte.class) return "B";
        if (type == long.class) return "J";
        if (type == float.class) return "F";
        if (type.isPrimitive()) throw new IllegalArgumentException("unexpected " + type);
        return "L" + type.getName().replace('.', '/') + ";";
    }

    private static void frames(int count) {
        for (int i = 0; i < count; ++i) GameNatives.nativeRender();
    }

    private static void tap(String node) {
        float[] at = TestProbe.centreInPixels(node);
        check(at != null, "no " + node + " on screen");
        GameNatives.nativeTouchesBegin(1, at[0], at[1]);
        GameNatives.nativeTouchesEnd(1, at[0], at[1]);
    }

    private static String screen() {
        return TestProbe.screen();
    }

    private static List<String> since(int first) {
        List<String> all = texts(HostRecord.calls());
        return all.subList(first, all.size());
    }

    private static List<String> texts(List<HostRecord.Call> calls) {
        List<String> texts = new ArrayList<>();
        for (HostRecord.Call call : calls) texts.add(call.text);
        return texts;
    }

    private static int firstStartingWith(List<String> texts, String start) {
        for (int i = 0; i < texts.size(); ++i) {
            if (texts.get(i).startsWith(start)) return i;
        }
        return -1;
    }

    private static int countContaining(List<String> texts, String part) {
        int count = 0;
        for (String text : texts) count += text.contains(part) ? 1 : 0;
        return count;
    }

    private static int countStartingWith(List<String> texts, String start) {
        int count = 0;
        for (String text : texts) count += text.startsWith(start) ? 1 : 0;
        return count;
    }

    private static void drainLog() {
        log.addAll(Arrays.asList(TestProbe.takeLog()));
    }

    private static void expectLog(String text) {
        drainLog();
        for (String line : log) {
            if (line.contains(text)) return;
        }
        throw new AssertionError("no log line with \"" + text + "\" in " + log);
    }

    /** No line with text since the last check of this kind. */
    private static void expectNoLog(String text) {
        drainLog();
        for (String line : log) {
            if (line.contains(text)) throw new AssertionError("log line: " + line);
        }
        log.clear();
    }

    private static void check(boolean condition, String what) {
        if (!condition) throw new AssertionError(what);
    }
}
