/* libQVRXDoppler_1.0: drives up to three USB Doppler boards (0483:5740) through libusb-1.0.
 *
 * All functions must be called from one thread at a time. Failures are negative libusb error
 * codes (LIBUSB_ERROR_*); texts are written NUL-terminated into caller buffers of the sizes
 * named below. A DeviceHandle stays valid for the life of the process; 0 means no board. */
#ifndef LIBQVRXDOPPLER_H
#define LIBQVRXDOPPLER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QVRX_API __attribute__((visibility("default")))

typedef uintptr_t DeviceHandle;
typedef void (*QVRX_LogCallback)(const char *line);

/* Scans the bus: a negative libusb code on failure (boards found besides are still counted),
 * -1 when no board was found, otherwise the number of boards. */
QVRX_API int32_t QVRX_Init(void);
QVRX_API void QVRX_Deinit(void);
QVRX_API uint8_t QVRX_GetDevCount(void);
QVRX_API DeviceHandle QVRX_GetDeviceHandle(uint8_t index);

/* Calls on a handle that names no open board return LIBUSB_ERROR_NO_DEVICE (int results) or
 * 0 (flags), or do nothing. Open and Close return 0 or a negative libusb code. */
QVRX_API int32_t QVRX_Open(DeviceHandle h);
QVRX_API int32_t QVRX_Close(DeviceHandle h);
QVRX_API uint8_t QVRX_IsOpened(DeviceHandle h);
QVRX_API uint8_t QVRX_IsConnected(DeviceHandle h);
QVRX_API uint8_t QVRX_Connect(DeviceHandle h);
QVRX_API int32_t QVRX_PurgeDevice(DeviceHandle h);
QVRX_API int32_t QVRX_Disconnect(DeviceHandle h);
/* Both return the reading state before the call (1 streaming, 0 stopped). */
QVRX_API int32_t QVRX_SendStartReadInquiry(DeviceHandle h);
QVRX_API int32_t QVRX_SendStopReadInquiry(DeviceHandle h);

/* Reads return the number of bytes received or a negative libusb code. Negative lengths and
 * timeouts and null buffers give LIBUSB_ERROR_INVALID_PARAM; a timeout of 0 waits without
 * limit, as in libusb. */
QVRX_API int32_t QVRX_GetData(DeviceHandle h, int32_t length, uint8_t *buffer, int32_t timeout_ms);
QVRX_API int32_t QVRX_Read(DeviceHandle h, uint8_t *buffer, int32_t length, int32_t timeout_ms,
                           uint8_t log);
QVRX_API int32_t QVRX_Write(DeviceHandle h, const uint8_t *data, int32_t length);
QVRX_API int32_t QVRX_Request(DeviceHandle h, const uint8_t *command, int32_t command_length,
                              uint8_t *reply, int32_t reply_length, int32_t timeout_ms,
                              uint8_t log);
/* Sends a 64-byte frame; no answer is read. */
QVRX_API void QVRX_SendInquiry(DeviceHandle h, const uint8_t *frame, uint8_t *reply);

/* out receives the 64-byte header and then the payload: at least 362 bytes. */
QVRX_API void QVRX_ReadProbeDataDirect(DeviceHandle h, uint8_t *out, uint32_t *length, uint8_t log);
QVRX_API void QVRX_ReadProbeDataFromBoard(DeviceHandle h, uint8_t *out, uint32_t *length,
                                          uint8_t log);

QVRX_API void QVRX_GetSerialNumber(DeviceHandle h, char *out16);
QVRX_API void QVRX_GetProductDesc(DeviceHandle h, char *out16);
QVRX_API void QVRX_GetManufacturerDesc(DeviceHandle h, char *out16);
QVRX_API void QVRX_GetFirmwareVersion(DeviceHandle h, char *out64);
QVRX_API int32_t QVRX_GetLibVersion(char *out64);
QVRX_API uint8_t QVRX_GetLastStatus(char *out128);

/* Log lines go to the callback while it is set; null switches logging off. Returns callback. */
QVRX_API QVRX_LogCallback QVRX_SetLoggingOutputStreamCallback(QVRX_LogCallback callback);

#ifdef __cplusplus
}
#endif

#endif
