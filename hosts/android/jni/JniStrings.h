#pragma once
// Text between the game (UTF-8) and Java. Java's own JNI UTF functions speak modified UTF-8, in
// which a character outside the BMP is two three-byte surrogates and U+0000 is two bytes; the
// game's UTF-8 writes them as four bytes and one. So text crosses as UTF-16 instead: the game's
// UTF-8 is decoded here (a malformed byte becomes U+FFFD) and Java's UTF-16 encoded here (an
// unpaired surrogate becomes U+FFFD).

#include <jni.h>

#include <string>

namespace jnistrings {

std::u16string utf8ToUtf16(const std::string& text);
std::string utf16ToUtf8(const std::u16string& text);

/// A new local reference to a Java string of text; nullptr (with the exception cleared and
/// logged) when the JVM is out of memory.
jstring toJava(JNIEnv* env, const std::string& text);
/// The text of a Java string; empty for null.
std::string fromJava(JNIEnv* env, jstring text);

}  // namespace jnistrings
