// Writes the synthetic flow recording: the block size as a little-endian 32-bit integer,
// then whole blocks of the flow signal, about 20 s of them.

#include "flowsignal.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

namespace {

constexpr std::uint32_t demo_blocks = 391; // 391 × 51.2 ms ≈ 20 s

bool write_recording(const std::filesystem::path &file, std::uint32_t blocks)
{
    const FlowSignal signal;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const std::uint32_t size = flow_block_bytes;
    const char size_bytes[4] = {static_cast<char>(size & 0xFF), static_cast<char>(size >> 8 & 0xFF),
                                static_cast<char>(size >> 16 & 0xFF),
                                static_cast<char>(size >> 24)};
    out.write(size_bytes, sizeof size_bytes);
    for (std::uint32_t n = 0; n < blocks && out; ++n) {
        const FlowBlock block = signal.block(n);
        out.write(reinterpret_cast<const char *>(block.data()), block.size());
    }
    out.close();
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: make-flowdemo OUTPUT.vrxraw\n";
        return 2;
    }
    // Written beside the target and renamed over it, so that a failed run leaves no half file.
    const std::filesystem::path target = argv[1];
    std::filesystem::path temp = target;
    temp += ".tmp";
    std::error_code ec;
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), ec);
    if (ec || !write_recording(temp, demo_blocks)) {
        std::cerr << "make-flowdemo: cannot write " << temp << '\n';
        std::filesystem::remove(temp, ec);
        return 1;
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::cerr << "make-flowdemo: cannot rename " << temp << " to " << target << ": "
                  << ec.message() << '\n';
        std::filesystem::remove(temp, ec);
        return 1;
    }
    return 0;
}
