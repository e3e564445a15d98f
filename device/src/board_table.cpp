/*
 * Keeps the process-wide table of three board records and fills it from a libusb bus scan.
 * scan_boards creates one libusb context on its first call and walks the device list. For each
 * device with the board's vendor and product id, it opens a temporary handle to read the serial,
 * product and manufacturer strings, then stores them with store_board in the next slot, in bus
 * order. A DeviceHandle is the address of a table entry, and board_from_handle maps it back by
 * comparing addresses. Slots a rescan leaves unused have any open handle closed.
 */
#include "board_table.h"

#include "board_connection.h"
#include "board_texts.h"
#include "usb_log.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

BoardTable table;
// The count from the last scan: only the first found_boards entries hold current boards.
uint8_t found_boards = 0;
// One context for the process: a rescan reuses it, so repeated scans leak nothing.
libusb_context *usb_context = nullptr;

struct DeviceListFree
{
    // The second argument, 1, drops the list's reference to every device. The libusb_ref_device in
    // store_board is what keeps a stored device alive afterwards.
    void operator()(libusb_device **list) const { libusb_free_device_list(list, 1); }
};
using DeviceList = std::unique_ptr<libusb_device *, DeviceListFree>;

struct HandleClose
{
    void operator()(libusb_device_handle *handle) const { libusb_close(handle); }
};
using TemporaryHandle = std::unique_ptr<libusb_device_handle, HandleClose>;

struct BoardStrings
{
    char serial[16]{};
    char product[16]{};
    char manufacturer[16]{};
};

bool is_board(const libusb_device_descriptor &descriptor)
{
    return descriptor.idVendor == board_vendor_id && descriptor.idProduct == board_product_id;
}

int read_string(libusb_device_handle *handle, uint8_t index, char (&text)[16])
{
    return libusb_get_string_descriptor_ascii(handle, index,
                                              reinterpret_cast<unsigned char *>(text), sizeof text);
}

// Reads the board's USB strings through a temporary handle; 0 or the failing libusb code.
int read_board_strings(libusb_device *device, const libusb_device_descriptor &descriptor,
                       BoardStrings &strings)
{
    libusb_device_handle *raw_handle = nullptr;
    int result = libusb_open(device, &raw_handle);
    if (result < 0) {
        log_line("USB::Open libusb: " + error_name(result));
        return result;
    }
    // Closes the temporary handle on every return, including the early failure below.
    const TemporaryHandle handle(raw_handle);
    result = read_string(handle.get(), descriptor.iSerialNumber, strings.serial);
    // Only a failed serial read skips the board; the product and manufacturer reads may fail.
    if (result < 0) {
        log_line("USB::Get ascii string descriptor: " + error_name(result));
        return result;
    }
    // A board without these strings is still usable; the fields then stay empty.
    if (read_string(handle.get(), descriptor.iProduct, strings.product) < 0)
        std::memset(strings.product, 0, sizeof strings.product);
    if (read_string(handle.get(), descriptor.iManufacturer, strings.manufacturer) < 0)
        std::memset(strings.manufacturer, 0, sizeof strings.manufacturer);
    return 0;
}

void store_board(UsbBoard &board, libusb_device *device, const libusb_device_descriptor &descriptor,
                 const BoardStrings &strings)
{
    // A rescan that finds the same device in this slot keeps its open handle and its reference.
    if (board.usb_device != device) {
        // The open handle belongs to the device that was here: unplugged or moved.
        if (board.opened)
            close_board(board);
        // The new device is referenced before the old one is released, so the slot always holds
        // exactly one reference.
        libusb_ref_device(device);
        if (board.usb_device)
            libusb_unref_device(board.usb_device);
        board.usb_device = device;
    }
    board.descriptor = descriptor;
    std::memcpy(board.usb_serial, strings.serial, sizeof board.usb_serial);
    std::memcpy(board.product, strings.product, sizeof board.product);
    std::memcpy(board.manufacturer, strings.manufacturer, sizeof board.manufacturer);
    // Port, bus and address are refreshed on every scan, even for an unchanged device.
    board.port = libusb_get_port_number(device);
    board.bus = libusb_get_bus_number(device);
    board.address = libusb_get_device_address(device);
    board.ep_in = board_ep_in;
    board.ep_out = board_ep_out;
}

} // namespace

BoardTable &board_table()
{
    return table;
}

uint8_t board_count()
{
    return found_boards;
}

UsbBoard *board_from_handle(DeviceHandle handle)
{
    // A linear search over the three entries. A value that is not the address of an entry matches
    // nothing and gives null.
    const auto entry = std::find_if(table.begin(), table.end(), [handle](const UsbBoard &board) {
        return handle_of(board) == handle;
    });
    return entry == table.end() ? nullptr : &*entry;
}

DeviceHandle handle_of(const UsbBoard &board)
{
    // The address of an entry is never 0, so 0 is free to mean no board.
    return reinterpret_cast<DeviceHandle>(&board);
}

int32_t scan_boards()
{
    log_line("Initialized libQuarnUSB: Version " + library_version());

    // The context is made only once. After a failed init it is reset to null, so the next scan
    // tries again.
    if (!usb_context) {
        const int result = libusb_init(&usb_context);
        if (result < 0) {
            usb_context = nullptr;
            log_line("USB::Init libusb: " + error_name(result));
            return result;
        }
    }

    libusb_device **raw_list = nullptr;
    const ssize_t device_count = libusb_get_device_list(usb_context, &raw_list);
    if (device_count < 0) {
        log_line("USB::List all usb devices: " + error_name(static_cast<int>(device_count)));
        // A failed listing returns before the table or found_boards change.
        return static_cast<int32_t>(device_count);
    }
    const DeviceList devices(raw_list);

    // A device that cannot be read is logged and skipped, so it does not hide the boards after
    // it; the first such failure is still reported.
    int32_t failure = 0;
    uint8_t found = 0;
    // Stops once three boards are stored, so any further boards are ignored.
    for (ssize_t i = 0; i < device_count && found < table.size(); ++i) {
        libusb_device *device = devices.get()[i];
        libusb_device_descriptor descriptor;
        int result = libusb_get_device_descriptor(device, &descriptor);
        if (result < 0) {
            log_line("USB::GET_DEV_DESC_FAILED: " + error_name(result));
            // Only the first negative code is kept. A descriptor failure of -1 followed by a
            // string failure of -4 leaves failure at -1.
            failure = failure < 0 ? failure : result;
            continue;
        }
        if (!is_board(descriptor))
            continue;
        BoardStrings strings;
        result = read_board_strings(device, descriptor, strings);
        if (result < 0) {
            failure = failure < 0 ? failure : result;
            continue;
        }
        store_board(table[found], device, descriptor, strings);
        log_line("USB::Found USB " + std::to_string(found) + ": " + field_text(strings.serial) +
                 "," + field_text(strings.product) + "," + field_text(strings.manufacturer));
        ++found;
    }

    found_boards = found;
    // Entries past the found boards are closed but keep their device reference until a later scan
    // replaces it.
    for (auto board = table.begin() + found; board != table.end(); ++board)
        if (board->opened)
            close_board(*board);
    if (found == 0)
        log_line("USB::QUSB_FAILED: No board found");
    // A failure wins over the count. Two boards found with one unreadable device returns the
    // negative code, while found_boards is still 2.
    if (failure < 0)
        return failure;
    return found == 0 ? -1 : found;
}
