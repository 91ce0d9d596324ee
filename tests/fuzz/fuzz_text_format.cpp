// layer: kel_foundation
// Formats and texts come from data files: the formatter must never write
// past its buffer or loop, and the UTF-8 decoder must take any bytes.
#include "engine/foundation/core/TextUtils.h"

#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t bufferSize = data[0] % 80;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    // Decoding gives scalar values only, so the way back and there again is exact.
    const std::wstring wide = KEL::Utf8ToWide(bytes);
    if (KEL::Utf8ToWide(KEL::WideToUtf8(wide)) != wide)
        std::abort();

    // A guard cell after the buffer catches writes past the given size.
    std::vector<wchar_t> buffer(bufferSize + 1, L'#');
    const int result = KEL::FormatWide(buffer.data(), bufferSize, wide.c_str(), -12, L"text", 2.5, 7u, nullptr);
    if (buffer[bufferSize] != L'#')
        std::abort();
    if (bufferSize == 0 && result != 0)
        std::abort();
    if (bufferSize > 0) {
        const size_t length = std::wcslen(buffer.data());
        if (length >= bufferSize || (result > 0 && static_cast<size_t>(result) != length))
            std::abort();
    }

    std::wstring out;
    const int grown = KEL::FormatWString(out, wide.c_str(), 3, L"abc", 1.0e300);
    if (grown == -1 || (grown >= 0 && out.size() != static_cast<size_t>(grown)))
        std::abort();
    return 0;
}
