package android.content.pm;

/** The part of Android's PackageInfo the glue uses. */
public class PackageInfo {
    public long lastUpdateTime;
}
