// Helper of board_emu_run_test, started through board-emu-run: exits 0 when libusb finds
// exactly the boards whose USB serials are given as arguments, in any order.

#include <libusb.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// Exit codes: 10 when libusb cannot start, 11 when a listed device cannot be described or opened,
// 1 when the serials found differ from those expected, 0 when they match.
int main(int argc, char **argv)
{
    std::vector<std::string> expected(argv + 1, argv + argc);
    libusb_context *context = nullptr;
    if (libusb_init(&context) != 0)
        return 10;
    libusb_device **list = nullptr;
    const ssize_t count = libusb_get_device_list(context, &list);
    std::vector<std::string> found;
    for (ssize_t k = 0; k < count; ++k) {
        libusb_device_descriptor descriptor{};
        libusb_device_handle *handle = nullptr;
        if (libusb_get_device_descriptor(list[k], &descriptor) != 0 ||
            libusb_open(list[k], &handle) != 0)
            return 11;
        unsigned char serial[64] = {};
        const int n =
            libusb_get_string_descriptor_ascii(handle, descriptor.iSerialNumber, serial, 64);
        // A failed serial read gives a negative n, which max turns into an empty serial, so that
        // device still counts and spoils a match.
        found.emplace_back(reinterpret_cast<char *>(serial), std::max(n, 0));
        libusb_close(handle);
    }
    // With a negative count libusb gave no list, so there is nothing to free.
    if (count > 0)
        libusb_free_device_list(list, 1);
    libusb_exit(context);
    // Both sides are sorted, so order does not matter, but each serial must appear as many times
    // on each side.
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    for (const auto &serial : found)
        std::printf("found %s\n", serial.c_str());
    return found == expected ? 0 : 1;
}
