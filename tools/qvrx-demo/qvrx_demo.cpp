// Demonstrates the device library on the first board it finds: connect, texts, a few blocks.
// Usage: qvrx-demo [--blocks N] [--log]
#include "libQVRXDoppler.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Each read asks for exactly one whole block; read_blocks counts any other byte count as a
// failure.
constexpr int32_t block_size = 6208;
constexpr int32_t block_timeout_ms = 500;

void print_log_line(const char *line)
{
    std::printf("  [lib]%s\n", line);
}

// Stops at the first NUL or after size bytes, so a buffer without a terminator still gives a
// bounded string.
std::string text_of(const char *buffer, size_t size)
{
    return {buffer, strnlen(buffer, size)};
}

// Header bytes 0 to 3 hold the block counter in base 255, most significant first.
uint32_t block_counter(const uint8_t *header)
{
    // Folds the four base-255 digits most significant first, e.g. header bytes 0, 0, 1, 2 give ((0
    // × 255 + 0) × 255 + 1) × 255 + 2 = 257.
    return ((header[0] * 255u + header[1]) * 255u + header[2]) * 255u + header[3];
}

struct Options
{
    int blocks = 5;
    bool log = false;
};

// Returns false on an unknown argument, on "--blocks" with no value after it, or on a count
// outside 1 to 10000; a repeated "--blocks" keeps the last value.
bool parse_options(int argc, char **argv, Options &options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--log") {
            options.log = true;
        } else if (argument == "--blocks" && i + 1 < argc) {
            char *end = nullptr;
            const long blocks = std::strtol(argv[++i], &end, 10);
            // A nonzero *end rejects trailing characters such as "5x"; an empty value parses to 0
            // and fails the range check.
            if (*end != '\0' || blocks < 1 || blocks > 10000)
                return false;
            options.blocks = static_cast<int>(blocks);
        } else {
            return false;
        }
    }
    return true;
}

int fail(const char *what)
{
    std::printf("FAILED: %s\n", what);
    return EXIT_FAILURE;
}

// Reads and prints the blocks; false when one did not arrive whole.
bool read_blocks(DeviceHandle board, int count)
{
    // One buffer is reused for every block; only the counter (bytes 0 to 3) and the probe codes
    // (bytes 4 and 5) are printed.
    std::vector<uint8_t> block(block_size);
    for (int i = 0; i < count; ++i) {
        const int32_t received = QVRX_GetData(board, block_size, block.data(), block_timeout_ms);
        // A short or negative result ends the loop at once, so no later block is read.
        if (received != block_size) {
            std::printf("Block %d: read returned %d instead of %d bytes\n", i + 1, received,
                        block_size);
            return false;
        }
        std::printf("Block %d: %d bytes, counter %u, probe codes %u/%u\n", i + 1, received,
                    block_counter(block.data()), block[4], block[5]);
    }
    return true;
}

int run(const Options &options)
{
    // This buffer is reused below: the serial number is printed from its first 16 bytes, the
    // firmware text from its first 64.
    char text[128] = {};
    QVRX_GetLibVersion(text);
    std::printf("Library: %s\n", text_of(text, sizeof text).c_str());

    const int32_t scan = QVRX_Init();
    const int count = QVRX_GetDevCount();
    std::printf("Scan result %d, boards found: %d\n", scan, count);
    if (count == 0)
        return fail("no board found");
    for (int i = 0; i < count; ++i) {
        char product[16];
        char manufacturer[16];
        const DeviceHandle handle = QVRX_GetDeviceHandle(static_cast<uint8_t>(i));
        QVRX_GetProductDesc(handle, product);
        QVRX_GetManufacturerDesc(handle, manufacturer);
        std::printf("Board %d: %s by %s\n", i, text_of(product, sizeof product).c_str(),
                    text_of(manufacturer, sizeof manufacturer).c_str());
    }

    // Only board 0 is opened, however many were listed.
    const DeviceHandle board = QVRX_GetDeviceHandle(0);
    const int32_t opened = QVRX_Open(board);
    // Success is judged by QVRX_IsOpened; Open's return value is only printed on failure.
    if (!QVRX_IsOpened(board)) {
        std::printf("Open returned %d\n", opened);
        return fail("board 0 could not be opened");
    }
    std::printf("Board 0 opened\n");

    QVRX_Connect(board);
    QVRX_PurgeDevice(board);
    if (!QVRX_IsConnected(board)) {
        QVRX_Close(board);
        return fail("board 0 refused the connection");
    }
    QVRX_GetSerialNumber(board, text);
    std::printf("Connected, serial number: %s\n", text_of(text, 16).c_str());
    QVRX_GetFirmwareVersion(board, text);
    std::printf("%s\n", text_of(text, 64).c_str());

    // The outcome of read_blocks is kept so that stop, purge, disconnect, close and deinit all run
    // before the exit status is chosen.
    const int32_t was_reading = QVRX_SendStartReadInquiry(board);
    std::printf("Streaming started (was reading: %d)\n", was_reading);
    const bool blocks_ok = read_blocks(board, options.blocks);
    QVRX_SendStopReadInquiry(board);
    std::printf("Streaming stopped\n");

    QVRX_PurgeDevice(board);
    QVRX_Disconnect(board);
    QVRX_Close(board);
    QVRX_Deinit();
    std::printf("Board 0 closed\n");
    return blocks_ok ? EXIT_SUCCESS : fail("blocks did not arrive whole");
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fprintf(stderr, "Usage: qvrx-demo [--blocks N] [--log]\n");
        return 2;
    }
    // Line buffering makes each printed line appear at once even when stdout is a pipe; it is set
    // before anything is printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The callback is set before run makes any library call, so the library's log lines can reach
    // print_log_line from the first call on.
    if (options.log)
        QVRX_SetLoggingOutputStreamCallback(print_log_line);
    return run(options);
}
