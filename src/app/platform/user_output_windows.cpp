#include <windows.h>

#include <string>

#include "app/platform/user_output.h"

namespace tovi::native {

namespace {

bool write_all(HANDLE handle, const QString& text) {
    DWORD mode = 0;
    if (GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode)) {
        // A console takes the text as UTF-16, whatever its code page.
        const std::wstring wide = text.toStdWString();
        DWORD written = 0;
        return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written,
                             nullptr) &&
               written == wide.size();
    }
    const QByteArray bytes = text.toUtf8();
    DWORD written = 0;
    return WriteFile(handle, bytes.constData(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr) &&
           written == static_cast<DWORD>(bytes.size());
}

bool usable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

}  // namespace

bool show_to_user(const QString& text, Stream stream) {
    const DWORD which = stream == Stream::out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
    HANDLE handle = GetStdHandle(which);
    if (usable(handle) && GetFileType(handle) != FILE_TYPE_UNKNOWN && write_all(handle, text)) {
        return true;
    }
    // Started from a console without redirection: the text goes to that console (the
    // prompt has already come back, since a console does not wait for a window program).
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
        if (usable(console)) {
            const bool written = write_all(console, "\r\n" + text);
            CloseHandle(console);
            FreeConsole();
            return written;
        }
        FreeConsole();
    }
    // Started from the desktop: nowhere to write, so a box says it.
    const std::wstring wide = text.trimmed().toStdWString();
    MessageBoxW(nullptr, wide.c_str(), L"Tovi",
                MB_OK | (stream == Stream::error ? MB_ICONERROR : MB_ICONINFORMATION));
    return true;
}

}  // namespace tovi::native
