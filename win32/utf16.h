#pragma once

#include <windows.h>

#include <string>

// UTF-8 as the UTF-16 that Windows' wide functions take; invalid bytes
// become replacement characters.
inline std::wstring utf16Of(const std::string &utf8)
{
    if (utf8.empty() || utf8.size() > 1u << 20)
        return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(length > 0 ? length : 0), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), length);
    return wide;
}
