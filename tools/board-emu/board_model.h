#pragma once

#include "board_protocol.h"
#include "sample_source.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Who the board is and how it streams. Strings longer than 15 characters are legal on the
// wire; the host library keeps 15 of them.
// How the board answers for its USB serial number.
enum class SerialString
{
    readable,
    absent, // the device descriptor names no serial string (iSerialNumber 0)
    failing // the descriptor names it, but the request for it stalls
};

struct BoardConfig
{
    std::uint16_t vendor_id = board_protocol::vendor_id;
    std::uint16_t product_id = board_protocol::product_id;
    std::string usb_serial = "VRX2-000001";
    SerialString serial_string = SerialString::readable;
    bool openable = true; // false: listed, but its device node is missing, so an open fails
    // The kernel driver bound to interface 0 at plug-in while usbfs does not claim it (the
    // board's ids are a serial port's, so "cdc_acm" takes it); empty: none.
    std::string kernel_driver;
    std::string product = "QVRX Doppler";
    std::string manufacturer = "vevided";
    std::string board_serial = "SN000001"; // sent from byte 4 of the second READ DAC answer
    std::uint8_t firmware_atx = 12;        // "ATX: 1.2"
    std::uint8_t firmware_stm = 34;        // "STM: 3.4.<patch>"
    std::uint8_t firmware_patch = 5;
    double time_scale = 1.0;      // one block every 51.2 ms x time_scale
    std::size_t queue_blocks = 4; // blocks the board buffers; further blocks are dropped
    bool zero_length_packet_after_block = false;
    std::uint32_t first_block_counter = 0;
    BlockSettings settings;
    std::vector<std::uint8_t> probe_payload = default_probe_payload();
    std::optional<std::uint16_t> probe_block_length; // default: payload size + 10

    static std::vector<std::uint8_t> default_probe_payload(); // 40 bytes 1, 2, ..., 40
};

// Misbehaviour on demand. Block indexes count from 0 at each START READ.
struct BoardFaults
{
    bool refuse_connect = false; // CONNECT is answered with a frame that fails the check
    bool no_answer = false;      // the board takes commands but sends nothing at all
    std::optional<std::uint64_t> partial_block; // this block is cut to partial_block_bytes
    std::size_t partial_block_bytes = 3000;
    // After this block's first paused_block_packets packets the board sends nothing for
    // pause_duration (counted from the last packet sent), then the rest of the block and what
    // followed it; a stop does not cancel the rest. When the block is dropped (the host fell
    // behind and the queue was full), the next block queued pauses instead, so that a slow host
    // still meets the pause. The board pauses once for these faults, not in every stream: a
    // host that restarts the stream after the silence gets its blocks again.
    std::optional<std::uint64_t> paused_block;
    std::size_t paused_block_packets = 10;
    std::chrono::milliseconds pause_duration{1000};
    std::optional<std::uint64_t> stall_at_block;  // bulk IN halts when this block is due
    std::optional<std::uint64_t> unplug_at_block; // the board vanishes when this block is due
};

struct BoardCounters
{
    std::uint64_t out_transfers = 0;
    std::uint64_t out_bytes = 0;
    std::uint64_t frames = 0;                  // well-formed command frames taken
    std::uint64_t ignored_packets = 0;         // OUT packets that were no command frame
    std::array<std::uint32_t, 256> commands{}; // frames by code
    std::uint64_t answers_queued = 0;
    std::uint64_t blocks_queued = 0;
    std::uint64_t blocks_dropped = 0; // produced while the queue was full
    std::uint64_t blocks_sent = 0;    // handed to the host up to their last byte
    std::uint64_t in_bytes = 0;
    std::uint64_t zero_length_packets = 0;
    std::uint64_t stalls = 0;           // transfers ended by a halted endpoint
    std::uint64_t control_requests = 0; // IN requests on endpoint 0, answered or stalled
};

// A bulk IN transfer as the host posted it: the board appends to data, never beyond capacity.
struct InTransfer
{
    std::size_t capacity = 0;
    std::vector<std::uint8_t> data;
};

enum class InStatus
{
    pending,  // needs more data than the board has queued yet
    complete, // full, or ended by a short or zero-length packet
    stalled,  // the IN endpoint is halted
    overflow, // the board sent a packet larger than the room left
    gone      // the board was unplugged
};

enum class OutStatus
{
    ok,
    stalled, // the OUT endpoint is halted
    gone
};

// The emulated board, without any USB plumbing: descriptors and strings, the command protocol,
// block streaming against a clock, the device-side queue, faults and counters. Packets, not
// bytes, are the unit on the IN side, so that transfers end as they do on a real bus.
// Thread-safe: the bus serves the host on its own thread while a test steers the board.
class BoardModel
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit BoardModel(BoardConfig config = {});

    // Descriptors as the bus publishes them; string indexes 1 manufacturer, 2 product, 3 serial.
    std::vector<std::uint8_t> device_descriptor() const;
    std::vector<std::uint8_t> configuration_descriptor() const;
    std::optional<std::vector<std::uint8_t>> string_descriptor(std::uint8_t index) const;

    // Endpoint 0. An empty result of control_in means a stall.
    std::optional<std::vector<std::uint8_t>> control_in(std::uint8_t request_type,
                                                        std::uint8_t request, std::uint16_t value,
                                                        std::uint16_t index, std::uint16_t length);
    bool control_out(std::uint8_t request_type, std::uint8_t request, std::uint16_t value,
                     std::uint16_t index);

    // Bulk endpoints, called by the bus for each submitted or retried transfer.
    OutStatus bulk_out(std::span<const std::uint8_t> data);
    InStatus bulk_in(InTransfer &transfer);
    void clear_halt(std::uint8_t endpoint);

    // Steering.
    void set_clock(Clock clock);
    void set_time_scale(double time_scale);
    void set_sample_source(std::shared_ptr<SampleSource> source);
    void set_faults(const BoardFaults &faults);
    void set_zero_length_packet_after_block(bool on);
    void set_settings(const BlockSettings &settings);
    // Replaces the board's answers to a command code; an empty list silences that command.
    void set_replies(std::uint8_t code, std::vector<std::vector<std::uint8_t>> replies);
    void clear_replies(std::uint8_t code);
    void stall_in();
    void stall_out();
    void unplug();

    // State.
    BoardConfig config() const;
    BoardCounters counters() const;
    bool streaming() const;
    bool sound_on() const;
    bool gone() const;
    std::size_t queued_bytes(); // advances the stream to the clock first

    // The block the board produces as its n-th since power-on (n also gives its counter).
    std::vector<std::uint8_t> compose_block(std::uint64_t n) const;

private:
    struct Message
    {
        std::vector<std::uint8_t> bytes;
        std::size_t sent = 0;
        bool block = false;
        bool zero_length_packet = false;     // a zero-length packet follows the last byte
        std::optional<std::size_t> pause_at; // bytes sent before the pause
        std::chrono::steady_clock::duration pause{};
        std::optional<std::chrono::steady_clock::time_point> resume_at; // while paused
    };

    // Whether message may send its next packet now; starts its pause when one is due.
    bool paused(Message &message);

    void take_frame(std::span<const std::uint8_t> frame);
    void queue_answer(std::vector<std::uint8_t> bytes);
    void queue_default_answers(std::uint8_t code);
    void advance_stream();
    void produce_block(std::uint64_t stream_index);
    std::vector<std::uint8_t> compose_block_locked(std::uint64_t n) const;
    std::vector<std::uint8_t> probe_header(std::uint8_t code) const;
    std::chrono::nanoseconds block_period() const;

    mutable std::mutex mutex_;
    BoardConfig config_;
    BoardFaults faults_;
    Clock clock_;
    std::shared_ptr<SampleSource> source_;
    std::map<std::uint8_t, std::vector<std::vector<std::uint8_t>>> replies_;
    BoardCounters counters_;
    std::deque<Message> queue_;
    std::size_t queued_blocks_ = 0;
    bool streaming_ = false;
    bool sound_on_ = false;
    bool in_halted_ = false;
    bool out_halted_ = false;
    bool gone_ = false;
    std::chrono::steady_clock::time_point stream_start_{};
    std::uint64_t stream_blocks_ = 0;   // blocks produced since START READ
    bool pause_queued_ = false;         // the paused block of these faults is queued
    std::uint64_t blocks_produced_ = 0; // since power-on
};
