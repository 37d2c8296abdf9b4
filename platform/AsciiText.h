// Byte classes and case folding of the program's 8-bit texts that are the same in every
// locale: the C library's classes and tolower follow the locale, which Qt sets from the
// environment, and would fold bytes above 0x7F in some of them.
#pragma once
#include <string>

// The bytes that trimming removes: the controls and the space, compared as unsigned.
inline bool IsControlOrSpace(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// The blanks of the text data format: space and TAB.
inline bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// A-Z and a-z.
inline bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A-Z become a-z; every other byte stays.
inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string LowerAscii(std::string text);
// a-z become A-Z; every other byte stays.
inline char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
std::string UpperAscii(std::string text);
