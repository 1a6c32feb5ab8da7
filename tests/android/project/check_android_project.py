"""Checks the Android project against the bridge's table (hosts/android/jni/JniNames.h) and the
natives it registers (Natives.cpp): R8's keep rules keep every class the library finds by name,
every host method it calls with its exact Java signature and every class's natives; the manifest
asks for the network, launches GameActivity, takes Back through the platform's dispatcher and
names a launcher icon present at each density; the app module builds its native library from
ndk/CMakeLists.txt, which fetches SQLite and pugixml at archives pinned by SHA-256
(ndk/ThirdParty.cmake) whose names agree with the versions the sources are checked against.

    python3 check_android_project.py REPOSITORY_ROOT
"""
import re
import struct
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

JNI_TYPES = {"Z": "boolean", "B": "byte", "C": "char", "S": "short", "I": "int", "J": "long",
             "F": "float", "D": "double", "V": "void"}
ANDROID = "{http://schemas.android.com/apk/res/android}"
ICON_SIZES = {"mdpi": 48, "hdpi": 72, "xhdpi": 96, "xxhdpi": 144, "xxxhdpi": 192}


def java_types(signature):
    """A JNI signature as Java: (argument types, return type)."""
    types, i = [], 0
    while i < len(signature):
        dims = 0
        while signature[i] == "[":
            dims, i = dims + 1, i + 1
        if signature[i] == "L":
            end = signature.index(";", i)
            name, i = signature[i + 1:end].replace("/", "."), end + 1
        else:
            name, i = JNI_TYPES[signature[i]], i + 1
        types.append(name + "[]" * dims)
    return types


def member(name, signature):
    """The keep rule's member line for a static method."""
    arguments, result = signature[1:].split(")")
    return "static %s %s(%s);" % (java_types(result)[0], name, ",".join(java_types(arguments)))


def looked_up(root):
    """The classes the library finds (dotted name -> set of member lines)."""
    names = (root / "hosts/android/jni/JniNames.h").read_text()
    constants = {c: v.replace("/", ".") for c, v in
                 re.findall(r'constexpr char (k\w+)\[\] = "([\w/]+)";', names)}
    text = re.sub(r'"\s*\n\s*"', "", names)  # joined string literals
    wanted = {cls: set() for cls in constants.values()}
    for cls, name, signature in re.findall(r'\{\s*(k\w+),\s*"(\w+)",\s*"([^"]+)"\}', text):
        wanted[constants[cls]].add(member(name, signature))
    natives = (root / "hosts/android/jni/Natives.cpp").read_text()
    for cls in set(re.findall(r'native\((k\w+), "\w+"', natives)):
        wanted[constants[cls]].add("native <methods>;")
    return wanted


def kept(rules):
    """The keep rules' classes (dotted name -> set of member lines)."""
    text = re.sub(r"#.*", "", rules)
    found = {}
    for cls, body in re.findall(r"-keep class ([\w.]+)\s*\{([^}]*)\}", text):
        found[cls] = {" ".join(line.split()).replace(", ", ",")
                      for line in body.split("\n") if line.strip()}
    return found


# Each pinned library: its name in ThirdParty.cmake, and how its archive's name spells the version
# number its sources' macro holds.
PINS = {
    "SQLITE": lambda number: "sqlite-amalgamation-%d%02d%02d00.zip" % (
        number // 1000000, number // 1000 % 1000, number % 1000),
    "PUGIXML": lambda number: "v%d.%d.tar.gz" % (number // 1000, number // 10 % 100),
}
VERSION_MACROS = {"SQLITE": "LB_SQLITE_VERSION_NUMBER", "PUGIXML": "LB_PUGIXML_VERSION"}


def check_pins(ndk):
    """Faults of the third-party pins: each archive's address, checksum and version, and the fetch
    that uses them."""
    faults = []
    pinned = (ndk / "ThirdParty.cmake").read_text()
    pins = dict(re.findall(r"^set\((LB_\w+) (\S+)\)", pinned, re.M))
    build = (ndk / "CMakeLists.txt").read_text()
    for library, archive_name in PINS.items():
        url = pins.get("LB_%s_ARCHIVE_URL" % library, "")
        sha256 = pins.get("LB_%s_ARCHIVE_SHA256" % library, "")
        number = pins.get(VERSION_MACROS[library], "")
        if not re.fullmatch(r"https://[\w.-]+/\S+", url):
            faults.append("pins: %s has no https address (%r)" % (library, url))
        if not re.fullmatch(r"[0-9a-f]{64}", sha256):
            faults.append("pins: %s has no SHA-256 of 64 hex digits (%r)" % (library, sha256))
        if not number.isdigit():
            faults.append("pins: %s has no version number (%r)" % (library, number))
        elif not url.endswith("/" + archive_name(int(number))):
            faults.append("pins: %s's archive %s is not version %s" % (library, url, number))
        fetch = r"lb_fetch\(\w+ \$\{LB_%s_ARCHIVE\} \$\{LB_%s_ARCHIVE_SHA256\}" % (
            library, library)
        if not re.search(fetch, build):
            faults.append("ndk/CMakeLists.txt: %s is not fetched by its pinned checksum" % library)
    if "URL_HASH SHA256=${sha256}" not in pinned:
        faults.append("ThirdParty.cmake: lb_fetch does not check the archive's SHA-256")
    return faults


def png_size(path):
    data = path.read_bytes()[:24]
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", data[16:24])


def main(root):
    root = Path(root)
    app = root / "hosts/android/app"
    faults = []
    wanted = looked_up(root)
    rules = kept((app / "proguard-rules.pro").read_text())
    for cls, members in sorted(wanted.items()):
        if cls not in rules:
            faults.append("keep rules: no rule keeps %s" % cls)
            continue
        for line in sorted(members - rules[cls]):
            faults.append("keep rules: %s lacks %s" % (cls, line))
        for line in sorted(rules[cls] - members):
            faults.append("keep rules: %s keeps %s, which the library does not look up" % (cls, line))
        java = root / "hosts/android/java" / (cls.replace(".", "/") + ".java")
        if not java.exists():
            faults.append("%s has no source file %s" % (cls, java))
    for cls in sorted(set(rules) - set(wanted)):
        faults.append("keep rules: %s is kept but not looked up by the library" % cls)

    manifest = ET.parse(app / "src/main/AndroidManifest.xml").getroot()
    permissions = {p.get(ANDROID + "name") for p in manifest.iter("uses-permission")}
    if "android.permission.INTERNET" not in permissions:
        faults.append("manifest: no INTERNET permission (the tournament's requests need it)")
    application = manifest.find("application")
    launchers = [a.get(ANDROID + "name") for a in application.iter("activity")
                 if any(c.get(ANDROID + "name") == "android.intent.category.LAUNCHER"
                        for c in a.iter("category"))]
    if launchers != [".GameActivity"]:
        faults.append("manifest: the launcher activity is %s, not .GameActivity" % launchers)
    if application.get(ANDROID + "enableOnBackInvokedCallback") != "true":
        faults.append("manifest: Back does not reach GameActivity's callback from API level 33 "
                      "(enableOnBackInvokedCallback)")
    icon = application.get(ANDROID + "icon")
    if icon != "@mipmap/ic_launcher":
        faults.append("manifest: the icon is %s, not @mipmap/ic_launcher" % icon)
    for density, size in ICON_SIZES.items():
        path = app / ("src/main/res/mipmap-%s/ic_launcher.png" % density)
        if not path.exists() or png_size(path) != (size, size):
            faults.append("icons: %s is missing or not %d × %d" % (path, size, size))

    gradle = (app / "build.gradle").read_text()
    native = re.search(r'externalNativeBuild\s*\{\s*cmake\s*\{\s*path\s*"([^"]+)"', gradle)
    if not native or (app / native.group(1)).resolve() != (root / "hosts/android/ndk/CMakeLists.txt").resolve():
        faults.append("app/build.gradle: externalNativeBuild does not name ndk/CMakeLists.txt")

    faults += check_pins(root / "hosts/android/ndk")

    for fault in faults:
        print(fault)
    print("android project: %d classes checked, %d faults" % (len(wanted), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
