#pragma once
// Saved-value encoding of the player's progress numbers: decimal text, combined byte by byte with a
// short repeating key by exclusive-or, stored as Base64. Every string here is a byte string with
// its own length (scrambled bytes may be zero). The key is the installation's saved-value key
// (GameSettings::current().saveKey); the caller passes it to every call.

#include <string>

/// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
std::string base64_encode(const unsigned char* bytes, unsigned length);
/// Lenient Base64 decoding: stops at the first "=", at the first character outside the alphabet or
/// at the end; a final group of 2 or 3 characters gives 1 or 2 bytes, a single one nothing.
std::string base64_decode(const std::string& text);

/// Each byte exclusive-or the key's byte at the same position modulo the key's length; its own
/// inverse. An empty key leaves the text as it is.
std::string XOR(std::string text, std::string key);

std::string vantor_encrypt(const std::string& value, const std::string& key);
std::string vantor_decrypt(const std::string& stored, const std::string& key);

/// The "%d" text, scrambled and encoded.
std::string encrypt_int(int value, const std::string& key);
/// The decoded text read as C's strtol does (blanks, sign, digits; 0 without digits), clamped to
/// the int range.
int decrypt_int(const std::string& stored, const std::string& key);
/// The "%lf" text (six decimals), scrambled and encoded.
std::string encrypt_double(double value, const std::string& key);
/// The decoded text read as C's strtod does (0 without a number, and 0 for infinities and NaN).
double decrypt_double(const std::string& stored, const std::string& key);
