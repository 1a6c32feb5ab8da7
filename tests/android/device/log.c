/* A stand-in for the NDK's liblog, so that the device build links on this machine. */
#include <android/log.h>
#include <stdio.h>

int __android_log_write(int prio, const char* tag, const char* text) {
    return fprintf(stderr, "%d %s: %s\n", prio, tag, text);
}
