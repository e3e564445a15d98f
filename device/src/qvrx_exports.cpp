// The exported C interface: checks its arguments, then hands over to the library's parts. No
// exception leaves it, and no call on a board that is not open reaches libusb.
#include "libQVRXDoppler.h"

#include "board_connection.h"
#include "board_table.h"
#include "board_texts.h"
#include "bulk_transfers.h"
#include "probe_block.h"
#include "usb_log.h"

#include <cstring>

namespace {

// Turns any exception into the failure value, so none crosses the C boundary.
template <typename Result, typename Operation>
Result guarded(Result failure, Operation operation) noexcept
{
    try {
        return operation();
    } catch (...) {
        return failure;
    }
}

// Swallows any exception of an operation that returns nothing.
template <typename Operation> void guarded(Operation operation) noexcept
{
    try {
        operation();
    } catch (...) {
    }
}

// The board of handle when it is open, otherwise null.
UsbBoard *open_board_of(DeviceHandle handle)
{
    UsbBoard *board = board_from_handle(handle);
    // A board counts as open only when its opened flag and its libusb handle are both set;
    // otherwise every caller answers NO_DEVICE before libusb is reached.
    return board && board->opened && board->usb_handle ? board : nullptr;
}

// Needs only a known handle, not an open board, and copies all 16 bytes as they stand; out must
// hold 16 bytes.
void copy_field(DeviceHandle handle, char (UsbBoard::*field)[16], char *out)
{
    const UsbBoard *board = board_from_handle(handle);
    if (board && out)
        std::memcpy(out, board->*field, 16);
}

int32_t checked_read(DeviceHandle h, uint8_t *buffer, int32_t length, int32_t timeout_ms, bool log)
{
    // The open check comes before the argument check, so a null buffer on a closed board reports
    // NO_DEVICE.
    return guarded<int32_t>(LIBUSB_ERROR_OTHER, [=]() -> int32_t {
        UsbBoard *board = open_board_of(h);
        if (!board)
            return LIBUSB_ERROR_NO_DEVICE;
        // libusb would wait for ever on a negative length or timeout.
        if (!buffer || length < 0 || timeout_ms < 0)
            return LIBUSB_ERROR_INVALID_PARAM;
        return bulk_read(*board, buffer, length, timeout_ms, log);
    });
}

} // namespace

extern "C" {

int32_t QVRX_Init(void)
{
    // If scanning throws, the result is LIBUSB_ERROR_OTHER.
    return guarded<int32_t>(LIBUSB_ERROR_OTHER, scan_boards);
}

void QVRX_Deinit(void)
{
    // Boards stay open and the libusb context lives on: the next QVRX_Init scans again.
}

uint8_t QVRX_GetDevCount(void)
{
    return board_count();
}

DeviceHandle QVRX_GetDeviceHandle(uint8_t index)
{
    // An index at or beyond the count gives handle 0.
    return index < board_count() ? handle_of(board_table()[index]) : 0;
}

int32_t QVRX_Open(DeviceHandle h)
{
    return guarded<int32_t>(LIBUSB_ERROR_OTHER, [h]() -> int32_t {
        UsbBoard *board = board_from_handle(h);
        // Opening needs only the libusb device recorded by scanning, not an already open board.
        if (!board || !board->usb_device)
            return LIBUSB_ERROR_NO_DEVICE;
        return open_board(*board);
    });
}

int32_t QVRX_Close(DeviceHandle h)
{
    // Unguarded; a board that is not open gives NO_DEVICE without calling close_board.
    UsbBoard *board = open_board_of(h);
    return board ? close_board(*board) : LIBUSB_ERROR_NO_DEVICE;
}

uint8_t QVRX_IsOpened(DeviceHandle h)
{
    const UsbBoard *board = board_from_handle(h);
    // Reports the flag alone, without the usb_handle check that open_board_of makes.
    return board ? board->opened : 0;
}

uint8_t QVRX_IsConnected(DeviceHandle h)
{
    const UsbBoard *board = board_from_handle(h);
    return board ? board->connected : 0;
}

uint8_t QVRX_Connect(DeviceHandle h)
{
    // An exception also answers 0.
    return guarded<uint8_t>(0, [h]() -> uint8_t {
        if (UsbBoard *board = open_board_of(h))
            return connect_board(*board);
        // A known board that is not open is marked not connected.
        if (UsbBoard *board = board_from_handle(h))
            board->connected = 0;
        return 0;
    });
}

int32_t QVRX_PurgeDevice(DeviceHandle h)
{
    return guarded<int32_t>(LIBUSB_ERROR_OTHER, [h]() -> int32_t {
        UsbBoard *board = open_board_of(h);
        if (!board)
            return LIBUSB_ERROR_NO_DEVICE;
        purge_board(*board);
        return 0;
    });
}

int32_t QVRX_Disconnect(DeviceHandle h)
{
    return guarded<int32_t>(LIBUSB_ERROR_OTHER, [h]() -> int32_t {
        UsbBoard *board = open_board_of(h);
        if (!board)
            return LIBUSB_ERROR_NO_DEVICE;
        disconnect_board(*board);
        return 0;
    });
}

int32_t QVRX_SendStartReadInquiry(DeviceHandle h)
{
    return guarded<int32_t>(LIBUSB_ERROR_OTHER, [h]() -> int32_t {
        UsbBoard *board = open_board_of(h);
        return board ? start_reading(*board) : LIBUSB_ERROR_NO_DEVICE;
    });
}

int32_t QVRX_SendStopReadInquiry(DeviceHandle h)
{
    return guarded<int32_t>(LIBUSB_ERROR_OTHER, [h]() -> int32_t {
        UsbBoard *board = open_board_of(h);
        return board ? stop_reading(*board) : LIBUSB_ERROR_NO_DEVICE;
    });
}

int32_t QVRX_GetData(DeviceHandle h, int32_t length, uint8_t *buffer, int32_t timeout_ms)
{
    // Same as QVRX_Read with the arguments in another order and logging always on.
    return checked_read(h, buffer, length, timeout_ms, true);
}

int32_t QVRX_Read(DeviceHandle h, uint8_t *buffer, int32_t length, int32_t timeout_ms, uint8_t log)
{
    return checked_read(h, buffer, length, timeout_ms, log != 0);
}

int32_t QVRX_Write(DeviceHandle h, const uint8_t *data, int32_t length)
{
    return guarded<int32_t>(LIBUSB_ERROR_OTHER, [=]() -> int32_t {
        UsbBoard *board = open_board_of(h);
        if (!board)
            return LIBUSB_ERROR_NO_DEVICE;
        if (!data || length < 0)
            return LIBUSB_ERROR_INVALID_PARAM;
        return bulk_write(*board, data, length);
    });
}

int32_t QVRX_Request(DeviceHandle h, const uint8_t *command, int32_t command_length, uint8_t *reply,
                     int32_t reply_length, int32_t timeout_ms, uint8_t log)
{
    return guarded<int32_t>(LIBUSB_ERROR_OTHER, [=]() -> int32_t {
        UsbBoard *board = open_board_of(h);
        if (!board)
            return LIBUSB_ERROR_NO_DEVICE;
        // With a null reply nothing is read, so the timeout is not checked; a negative
        // reply_length is rejected even then.
        if (!command || command_length < 0 || reply_length < 0 || (reply && timeout_ms < 0))
            return LIBUSB_ERROR_INVALID_PARAM;
        // The span covers exactly command_length bytes of command.
        return frame_request(*board, {command, static_cast<size_t>(command_length)}, reply,
                             reply_length, timeout_ms, log != 0);
    });
}

void QVRX_SendInquiry(DeviceHandle h, const uint8_t *frame, uint8_t * /*reply: never read into*/)
{
    guarded([=] {
        UsbBoard *board = open_board_of(h);
        if (!board || !frame)
            return;
        InquiryFrame inquiry;
        // Exactly 64 bytes are taken from frame, so the caller must supply a full frame.
        std::memcpy(inquiry.data(), frame, inquiry.size());
        frame_send(*board, inquiry, true);
    });
}

void QVRX_ReadProbeDataDirect(DeviceHandle h, uint8_t *out, uint32_t *length, uint8_t log)
{
    guarded([=] {
        // With a null out or length nothing happens and *length keeps its value.
        if (UsbBoard *board = open_board_of(h); board && out && length)
            read_probe_block(*board, ProbeInquiry::direct, out, length, log != 0);
    });
}

void QVRX_ReadProbeDataFromBoard(DeviceHandle h, uint8_t *out, uint32_t *length, uint8_t log)
{
    guarded([=] {
        if (UsbBoard *board = open_board_of(h); board && out && length)
            read_probe_block(*board, ProbeInquiry::from_board, out, length, log != 0);
    });
}

void QVRX_GetSerialNumber(DeviceHandle h, char *out16)
{
    copy_field(h, &UsbBoard::board_serial, out16);
}

void QVRX_GetProductDesc(DeviceHandle h, char *out16)
{
    copy_field(h, &UsbBoard::product, out16);
}

void QVRX_GetManufacturerDesc(DeviceHandle h, char *out16)
{
    copy_field(h, &UsbBoard::manufacturer, out16);
}

void QVRX_GetFirmwareVersion(DeviceHandle h, char *out64)
{
    guarded([=] {
        if (UsbBoard *board = open_board_of(h); board && out64)
            write_firmware_version(*board, out64);
    });
}

int32_t QVRX_GetLibVersion(char *out64)
{
    // A null out64 and an exception both give 0.
    return guarded<int32_t>(0,
                            [=]() -> int32_t { return out64 ? write_library_version(out64) : 0; });
}

uint8_t QVRX_GetLastStatus(char * /*out128*/)
{
    // No operation records a status, so there is never one to report.
    return 0;
}

QVRX_LogCallback QVRX_SetLoggingOutputStreamCallback(QVRX_LogCallback callback)
{
    // Gives back the callback just set, not the earlier one; null stops all log output.
    return set_log_callback(callback);
}

} // extern "C"
