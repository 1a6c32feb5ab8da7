import java.io.File;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;
import java.util.ArrayList;
import java.util.List;

/**
 * Starts a scenario of the Java test host with the game's Java side in a class loader of its
 * own, as an Android app's classes are: the library then finds them only through the loader it
 * was loaded from. Arguments: the class folders (separated by the path separator), the scenario
 * and its arguments.
 */
public final class JniTestLauncher {
    public static void main(String[] args) throws Exception {
        List<URL> urls = new ArrayList<>();
        for (String folder : args[0].split(File.pathSeparator)) {
            urls.add(new File(folder).toURI().toURL());
        }
        String[] rest = new String[args.length - 1];
        System.arraycopy(args, 1, rest, 0, rest.length);
        ClassLoader parent = JniTestLauncher.class.getClassLoader();
        try (URLClassLoader app = new URLClassLoader(urls.toArray(new URL[0]), parent)) {
            Class<?> scenarios = Class.forName("com.vantorsoft.luckburrow.JniScenarios", true, app);
            Method main = scenarios.getMethod("main", String[].class);
            try {
                main.invoke(null, (Object) rest);
            } catch (InvocationTargetException failure) {
                failure.getCause().printStackTrace();
                System.exit(1);
            }
        }
        System.out.println("jni test host: " + rest[0] + " passed");
    }
}
