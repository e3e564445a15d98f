/*
 * Emulates one board at the level of USB transfers: control requests are answered from descriptors
 * built out of BoardConfig, bulk OUT packets shaped like frames are taken as commands, and bulk IN
 * drains one queue that holds both command answers and sample blocks. Time drives the stream: each
 * entry point that reads or feeds the queue first calls advance_stream, which uses the settable
 * clock to count the block periods since START READ and produces that many blocks. BoardFaults
 * hooks into block production (unplug, stall, partial and paused blocks) and into answers
 * (no_answer, refuse_connect). State sits behind mutex_, and the private helpers run with it
 * already held.
 */
#include "board_model.h"
#include "flowsignal.h"

#include <algorithm>
#include <cmath>

using namespace board_protocol;

namespace {

// Standard USB descriptor types and standard request codes.
constexpr std::uint8_t descriptor_device = 1;
constexpr std::uint8_t descriptor_configuration = 2;
constexpr std::uint8_t descriptor_string = 3;
constexpr std::uint8_t request_get_status = 0;
constexpr std::uint8_t request_clear_feature = 1;
constexpr std::uint8_t request_get_descriptor = 6;
constexpr std::uint8_t request_get_configuration = 8;
constexpr std::uint8_t request_set_configuration = 9;
constexpr std::uint8_t request_set_interface = 11;
// recipient_mask selects the recipient bits of bmRequestType, where 2 means an endpoint.
constexpr std::uint8_t recipient_mask = 0x1F;
constexpr std::uint8_t recipient_endpoint = 2;
constexpr std::uint16_t language_en_us = 0x0409;

std::uint8_t low(std::uint16_t v)
{
    return static_cast<std::uint8_t>(v & 0xFF);
}
std::uint8_t high(std::uint16_t v)
{
    return static_cast<std::uint8_t>(v >> 8);
}

// Copies make_frame's frame into a vector so that callers can patch fields before queueing it.
std::vector<std::uint8_t> frame_bytes(std::uint8_t code)
{
    const auto frame = make_frame(code);
    return {frame.begin(), frame.end()};
}

std::vector<std::uint8_t> string_to_descriptor(const std::string &text)
{
    // UTF-16LE of a Latin-1 text; a descriptor holds at most 126 characters.
    const std::size_t count = std::min<std::size_t>(text.size(), 126);
    // The length byte is 2 + 2 * count, so 126 characters give 254, which still fits in one byte;
    // e.g. "AB" yields {6, 3, 'A', 0, 'B', 0}.
    std::vector<std::uint8_t> d{static_cast<std::uint8_t>(2 + 2 * count), descriptor_string};
    for (std::size_t k = 0; k < count; ++k) {
        d.push_back(static_cast<std::uint8_t>(text[k]));
        d.push_back(0);
    }
    return d;
}

void put_u16(std::vector<std::uint8_t> &bytes, std::size_t offset, std::uint16_t value)
{
    bytes[offset] = low(value);
    bytes[offset + 1] = high(value);
}

} // namespace

// Forty bytes counting 1, 2, ... 40.
std::vector<std::uint8_t> BoardConfig::default_probe_payload()
{
    std::vector<std::uint8_t> payload(40);
    for (std::size_t k = 0; k < payload.size(); ++k)
        payload[k] = static_cast<std::uint8_t>(k + 1);
    return payload;
}

// Starts with the real steady clock and a test pattern; set_clock and set_sample_source replace
// them.
BoardModel::BoardModel(BoardConfig config)
    : config_(std::move(config)), clock_([] { return std::chrono::steady_clock::now(); }),
      source_(std::make_shared<TestPatternSource>())
{
}

// clang-format off: one descriptor field, or one descriptor, per line
std::vector<std::uint8_t> BoardModel::device_descriptor() const
{
    std::lock_guard lock(mutex_);
    // An absent serial string puts 0 (no string) in iSerialNumber; every other mode advertises
    // index 3, which string_descriptor serves only in readable mode.
    const std::uint8_t serial_index = config_.serial_string == SerialString::absent ? 0 : 3;
    return {18,
            descriptor_device,
            0x00,
            0x02, // USB 2.0
            0,
            0,
            0,                                      // class given per interface
            static_cast<std::uint8_t>(packet_size), // endpoint 0
            low(config_.vendor_id),
            high(config_.vendor_id),
            low(config_.product_id),
            high(config_.product_id),
            0x00,
            0x02, // device release 2.00
            1,
            2,
            serial_index, // manufacturer, product, serial strings
            1};           // configurations
}

// Thirty-two bytes in total: the configuration descriptor, one vendor-class interface, and two
// bulk endpoint descriptors. packet_size goes into a single byte here, with the high byte written
// as 0. No lock is taken because only constants are read.
std::vector<std::uint8_t> BoardModel::configuration_descriptor() const
{
    constexpr std::uint8_t total = 9 + 9 + 7 + 7;
    constexpr auto max_packet = static_cast<std::uint8_t>(packet_size);
    return {9,
            descriptor_configuration,
            total,
            0,
            1,
            1,
            0,
            0x80,
            50, // bus powered, 100 mA
            9,
            4,
            interface_number,
            0,
            2,
            0xFF,
            0,
            0,
            0, // vendor class
            7,
            5,
            endpoint_out,
            0x02,
            max_packet,
            0,
            0, // bulk
            7,
            5,
            endpoint_in,
            0x02,
            max_packet,
            0,
            0}; // bulk
}
// clang-format on

std::optional<std::vector<std::uint8_t>> BoardModel::string_descriptor(std::uint8_t index) const
{
    // Index 0 lists the single language 0x0409; the other indices ignore the language the host
    // names.
    std::lock_guard lock(mutex_);
    switch (index) {
    case 0:
        return std::vector<std::uint8_t>{4, descriptor_string, low(language_en_us),
                                         high(language_en_us)};
    case 1:
        return string_to_descriptor(config_.manufacturer);
    case 2:
        return string_to_descriptor(config_.product);
    case 3:
        if (config_.serial_string != SerialString::readable)
            return std::nullopt;
        return string_to_descriptor(config_.usb_serial);
    default:
        return std::nullopt;
    }
}

std::optional<std::vector<std::uint8_t>>
BoardModel::control_in(std::uint8_t request_type, std::uint8_t request, std::uint16_t value,
                       std::uint16_t index, std::uint16_t length)
{
    {
        // Every control IN request is counted, including the ones that end up unanswered.
        std::lock_guard lock(mutex_);
        ++counters_.control_requests;
    }
    std::optional<std::vector<std::uint8_t>> answer;
    // GET_DESCRIPTOR carries the type in the high byte of wValue and the index in the low byte,
    // e.g. 0x0302 asks for string 2, the product; an unknown type leaves answer empty, so the
    // caller gets nullopt.
    if (request == request_get_descriptor) {
        switch (high(value)) {
        case descriptor_device:
            answer = device_descriptor();
            break;
        case descriptor_configuration:
            answer = configuration_descriptor();
            break;
        case descriptor_string:
            answer = string_descriptor(low(value));
            break;
        }
    } else if (request == request_get_status) {
        answer = std::vector<std::uint8_t>{0, 0};
        // For an endpoint recipient, wIndex names the endpoint, and the first status byte is 1
        // when that endpoint is halted; device and interface status is two zero bytes.
        if ((request_type & recipient_mask) == recipient_endpoint) {
            std::lock_guard lock(mutex_);
            (*answer)[0] =
                (index == endpoint_in ? in_halted_ : index == endpoint_out && out_halted_) ? 1 : 0;
        }
    } else if (request == request_get_configuration) {
        // Configuration 1 is reported even before any SET_CONFIGURATION.
        answer = std::vector<std::uint8_t>{1};
    }
    // Cut to wLength as a device does for a short request, e.g. the 18-byte device descriptor
    // asked with length 8 returns its first 8 bytes; a longer wLength is not padded.
    if (answer && answer->size() > length)
        answer->resize(length);
    return answer;
}

// Accepts SET_CONFIGURATION 1, alternate setting 0 of interface_number, and clearing the halt
// feature (0) on an endpoint; anything else returns false. Unlike control_in, these requests are
// not counted.
bool BoardModel::control_out(std::uint8_t request_type, std::uint8_t request, std::uint16_t value,
                             std::uint16_t index)
{
    switch (request) {
    case request_set_configuration:
        return value == 1;
    case request_set_interface:
        return index == interface_number && value == 0;
    case request_clear_feature:
        if ((request_type & recipient_mask) != recipient_endpoint || value != 0)
            return false;
        clear_halt(static_cast<std::uint8_t>(index));
        return true;
    default:
        return false;
    }
}

// A gone board takes nothing, and a halted OUT endpoint counts a stall. Otherwise the stream
// advances first, so blocks that are already due queue ahead of this command's answers.
OutStatus BoardModel::bulk_out(std::span<const std::uint8_t> data)
{
    std::lock_guard lock(mutex_);
    if (gone_)
        return OutStatus::gone;
    if (out_halted_) {
        ++counters_.stalls;
        return OutStatus::stalled;
    }
    ++counters_.out_transfers;
    counters_.out_bytes += data.size();
    advance_stream();
    // Data is cut at packet_size boundaries, so only a frame that fills its packet, or is the
    // short last packet, is recognized; frames packed together into one packet are counted as
    // ignored.
    for (std::size_t at = 0; at < data.size(); at += packet_size) {
        const auto packet = data.subspan(at, std::min(packet_size, data.size() - at));
        if (packet.size() == frame_size && packet.front() == frame_start &&
            packet.back() == frame_end)
            take_frame(packet);
        else
            ++counters_.ignored_packets;
    }
    return OutStatus::ok;
}

InStatus BoardModel::bulk_in(InTransfer &transfer)
{
    std::lock_guard lock(mutex_);
    if (gone_)
        return InStatus::gone;
    // advance_stream can unplug the board (the unplug_at_block fault), hence the second check of
    // gone_.
    advance_stream();
    if (gone_)
        return InStatus::gone;
    if (in_halted_) {
        ++counters_.stalls;
        return InStatus::stalled;
    }
    // Each pass moves at most one packet; a short packet ends the transfer as on a real bus, while
    // a full packet lets the transfer run on, across message boundaries too. For a packet size of
    // 64, a 100-byte message read with room for 512 bytes completes after 64 + 36 bytes.
    while (transfer.data.size() < transfer.capacity) {
        if (queue_.empty())
            return InStatus::pending;
        Message &message = queue_.front();
        if (paused(message))
            return InStatus::pending;
        const std::size_t left = message.bytes.size() - message.sent;
        // A message flagged for a zero-length packet stays queued after its last byte, and this
        // pass pops it and ends the transfer with whatever data it already holds.
        if (left == 0) { // only the zero-length packet is still owed
            queue_.pop_front();
            ++counters_.zero_length_packets;
            return InStatus::complete;
        }
        const std::size_t packet = std::min(packet_size, left);
        // When room is smaller than the packet, only room bytes are copied, the rest of that
        // packet is lost, and the transfer ends as overflow.
        const std::size_t room = transfer.capacity - transfer.data.size();
        const std::size_t taken = std::min(packet, room);
        const auto from = message.bytes.begin() + static_cast<std::ptrdiff_t>(message.sent);
        transfer.data.insert(transfer.data.end(), from, from + static_cast<std::ptrdiff_t>(taken));
        counters_.in_bytes += taken;
        message.sent += packet; // a packet is consumed whole, even when it overflows
        // A block counts as sent when its last byte leaves; clearing the flag keeps a lingering
        // zero-length-packet message from being counted twice and frees its slot in
        // queued_blocks_.
        if (message.sent == message.bytes.size()) {
            if (message.block) {
                ++counters_.blocks_sent;
                --queued_blocks_;
                message.block = false;
            }
            if (!message.zero_length_packet)
                queue_.pop_front();
        }
        if (packet > room)
            return InStatus::overflow;
        if (packet < packet_size)
            return InStatus::complete;
    }
    return InStatus::complete;
}

// A message without pause_at never pauses. The first call at the pause offset starts the timer,
// later calls hold the message until the clock passes resume_at, and then both fields are cleared
// so the message never pauses again. E.g. with a 200 ms pause, a read at t=0 stays pending and a
// read at t=250 ms continues.
bool BoardModel::paused(Message &message)
{
    if (message.pause_at != message.sent)
        return false;
    const auto now = clock_();
    if (!message.resume_at)
        message.resume_at = now + message.pause;
    if (now < *message.resume_at)
        return true;
    message.pause_at.reset();
    message.resume_at.reset();
    return false;
}

// Takes the lock itself, which is why control_out calls it without holding mutex_; other endpoint
// numbers are ignored.
void BoardModel::clear_halt(std::uint8_t endpoint)
{
    std::lock_guard lock(mutex_);
    if (endpoint == endpoint_in)
        in_halted_ = false;
    if (endpoint == endpoint_out)
        out_halted_ = false;
}

void BoardModel::set_clock(Clock clock)
{
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

void BoardModel::set_time_scale(double time_scale)
{
    std::lock_guard lock(mutex_);
    // Blocks already due at the old scale are produced first; then the rebase below makes the
    // stream_blocks_ periods at the new length end now. E.g. after 10 blocks with a 102.4 ms
    // period, stream_start_ becomes now minus 1024 ms.
    advance_stream();
    config_.time_scale = time_scale;
    // The next block comes one new period from now.
    stream_start_ = clock_() - static_cast<std::int64_t>(stream_blocks_) * block_period();
}

void BoardModel::set_sample_source(std::shared_ptr<SampleSource> source)
{
    std::lock_guard lock(mutex_);
    source_ = std::move(source);
}

void BoardModel::set_faults(const BoardFaults &faults)
{
    std::lock_guard lock(mutex_);
    faults_ = faults;
    // Resetting pause_queued_ lets a newly set paused_block fault pause a block again.
    pause_queued_ = false;
}

void BoardModel::set_zero_length_packet_after_block(bool on)
{
    std::lock_guard lock(mutex_);
    config_.zero_length_packet_after_block = on;
}

void BoardModel::set_settings(const BlockSettings &settings)
{
    std::lock_guard lock(mutex_);
    config_.settings = settings;
}

// Replies for a code replace that code's default answers; an empty list makes the command go
// unanswered.
void BoardModel::set_replies(std::uint8_t code, std::vector<std::vector<std::uint8_t>> replies)
{
    std::lock_guard lock(mutex_);
    replies_[code] = std::move(replies);
}

void BoardModel::clear_replies(std::uint8_t code)
{
    std::lock_guard lock(mutex_);
    replies_.erase(code);
}

void BoardModel::stall_in()
{
    std::lock_guard lock(mutex_);
    in_halted_ = true;
}

void BoardModel::stall_out()
{
    std::lock_guard lock(mutex_);
    out_halted_ = true;
}

// Queued answers and blocks are dropped, and later bulk calls report gone; the counters are kept.
void BoardModel::unplug()
{
    std::lock_guard lock(mutex_);
    gone_ = true;
    streaming_ = false;
    queue_.clear();
    queued_blocks_ = 0;
}

BoardConfig BoardModel::config() const
{
    std::lock_guard lock(mutex_);
    return config_;
}

BoardCounters BoardModel::counters() const
{
    std::lock_guard lock(mutex_);
    return counters_;
}

bool BoardModel::streaming() const
{
    std::lock_guard lock(mutex_);
    return streaming_;
}

bool BoardModel::sound_on() const
{
    std::lock_guard lock(mutex_);
    return sound_on_;
}

bool BoardModel::gone() const
{
    std::lock_guard lock(mutex_);
    return gone_;
}

std::size_t BoardModel::queued_bytes()
{
    std::lock_guard lock(mutex_);
    // Blocks due by now are included; owed zero-length packets add no bytes.
    advance_stream();
    std::size_t bytes = 0;
    for (const Message &message : queue_)
        bytes += message.bytes.size() - message.sent;
    return bytes;
}

// Locks and delegates; compose_block_locked is for callers that already hold mutex_. Neither
// advances blocks_produced_.
std::vector<std::uint8_t> BoardModel::compose_block(std::uint64_t n) const
{
    std::lock_guard lock(mutex_);
    return compose_block_locked(n);
}

void BoardModel::take_frame(std::span<const std::uint8_t> frame)
{
    // The command code sits at frame byte 3.
    const std::uint8_t code = frame[3];
    ++counters_.frames;
    ++counters_.commands[code];
    switch (code) {
    case code_start_read:
        // A repeated START READ does not restart the stream; a restart after STOP resets
        // stream_blocks_ but not blocks_produced_, so block counters keep rising. STOP leaves
        // already queued blocks readable.
        if (!streaming_) {
            streaming_ = true;
            stream_start_ = clock_();
            stream_blocks_ = 0;
        }
        break;
    case code_stop_read:
        streaming_ = false;
        break;
    case code_sound:
        sound_on_ = frame[10] != 0;
        break;
    }
    // Replies set with set_replies replace the defaults below.
    if (const auto it = replies_.find(code); it != replies_.end()) {
        for (const auto &reply : it->second)
            queue_answer(reply);
    } else {
        queue_default_answers(code);
    }
}

// Codes without a case here get no default answer.
void BoardModel::queue_default_answers(std::uint8_t code)
{
    switch (code) {
    case code_connect:
        // With refuse_connect set, the answer frame carries code 0x00 instead of the CONNECT code.
        queue_answer(frame_bytes(faults_.refuse_connect ? 0x00 : code_connect));
        break;
    case code_read_dac: {
        // READ DAC gets two frames: a plain echo, then one carrying the board serial.
        queue_answer(frame_bytes(code_read_dac));
        auto answer = frame_bytes(code_read_dac);
        // Spaces run from serial_offset up to, but not including, the last byte, which keeps the
        // frame's end marker; the serial is then cut to fit that span.
        std::fill(answer.begin() + serial_offset, answer.end() - 1, ' ');
        const std::size_t count =
            std::min(config_.board_serial.size(), frame_size - 1 - serial_offset);
        std::copy_n(config_.board_serial.begin(), count, answer.begin() + serial_offset);
        queue_answer(std::move(answer));
        break;
    }
    case code_firmware_version: {
        auto answer = frame_bytes(code_firmware_version);
        answer[firmware_offset] = config_.firmware_atx;
        answer[firmware_offset + 1] = config_.firmware_stm;
        answer[firmware_offset + 2] = config_.firmware_patch;
        queue_answer(std::move(answer));
        break;
    }
    case code_probe_param_direct:
        // The direct probe command first gets its own frame, then the header with its own code and
        // the payload, like GET PROBE PARAM.
        queue_answer(frame_bytes(code_probe_param_direct));
        [[fallthrough]];
    case code_get_probe_param:
        queue_answer(probe_header(code));
        // An empty payload queues only the header.
        if (!config_.probe_payload.empty())
            queue_answer(config_.probe_payload);
        break;
    }
}

void BoardModel::queue_answer(std::vector<std::uint8_t> bytes)
{
    // Under no_answer the answer is dropped and not counted; otherwise it queues behind any blocks
    // already waiting.
    if (faults_.no_answer)
        return;
    Message message;
    message.bytes = std::move(bytes);
    queue_.push_back(std::move(message));
    ++counters_.answers_queued;
}

std::vector<std::uint8_t> BoardModel::probe_header(std::uint8_t code) const
{
    auto header = frame_bytes(code);
    // The length is written high byte first; by default it is the payload size plus 10, e.g. 50
    // for the 40-byte default payload, unless probe_block_length overrides it.
    const auto length = config_.probe_block_length.value_or(
        static_cast<std::uint16_t>(config_.probe_payload.size() + 10));
    header[probe_length_offset] = high(length);
    header[probe_length_offset + 1] = low(length);
    return header;
}

std::chrono::nanoseconds BoardModel::block_period() const
{
    const double ns = block_period_ms * 1e6 * config_.time_scale;
    // Rounded to whole nanoseconds, with a minimum of 1, so that the division in advance_stream
    // never divides by zero, however small the scale.
    return std::chrono::nanoseconds(std::max<long long>(1, std::llround(ns)));
}

void BoardModel::advance_stream()
{
    if (!streaming_ || gone_)
        return;
    // Counts the whole periods since stream_start_ and catches up on all of them, e.g. 3.5 periods
    // elapsed with 1 block produced yields blocks 1 and 2; the loop rechecks streaming_ because
    // produce_block can unplug the board part way.
    const auto due = static_cast<std::uint64_t>((clock_() - stream_start_) / block_period());
    while (streaming_ && stream_blocks_ < due)
        produce_block(stream_blocks_++);
}

// stream_index counts from START READ and selects faults; n counts over the board's life and
// numbers the block. A stall, no_answer or a full queue still uses up n, so a host that reads too
// slowly sees a gap in the block counters. Only the unplug fault leaves n unused.
void BoardModel::produce_block(std::uint64_t stream_index)
{
    if (faults_.unplug_at_block == stream_index) {
        gone_ = true;
        streaming_ = false;
        queue_.clear();
        queued_blocks_ = 0;
        return;
    }
    const std::uint64_t n = blocks_produced_++;
    if (faults_.stall_at_block == stream_index) {
        in_halted_ = true;
        return;
    }
    if (faults_.no_answer)
        return;
    if (queued_blocks_ >= config_.queue_blocks) {
        ++counters_.blocks_dropped;
        return;
    }
    auto block = compose_block_locked(n);
    // The chosen block is cut to partial_block_bytes.
    if (faults_.partial_block == stream_index)
        block.resize(std::min(block.size(), faults_.partial_block_bytes));
    Message message;
    message.bytes = std::move(block);
    message.block = true;
    message.zero_length_packet = config_.zero_length_packet_after_block;
    // Only the first block at or after paused_block pauses, since pause_queued_ blocks later ones;
    // e.g. 2 packets of 64 bytes pause after 128 bytes, capped at the block's size.
    if (faults_.paused_block && stream_index >= *faults_.paused_block && !pause_queued_) {
        pause_queued_ = true;
        message.pause_at =
            std::min(faults_.paused_block_packets * packet_size, message.bytes.size());
        message.pause = faults_.pause_duration;
    }
    queue_.push_back(std::move(message));
    ++queued_blocks_;
    ++counters_.blocks_queued;
}

std::vector<std::uint8_t> BoardModel::compose_block_locked(std::uint64_t n) const
{
    // The source may change this copy of the settings; config_ stays as it is, and with no source
    // the signals keep their defaults.
    BlockSettings settings = config_.settings;
    BlockSignals signals;
    if (source_)
        source_->fill(n, signals, settings);

    std::vector<std::uint8_t> block(block_size, 0);
    // The counter wraps modulo counter_modulus and is offset by first_block_counter.
    write_block_counter(
        static_cast<std::uint32_t>((config_.first_block_counter + n) % counter_modulus),
        std::span<std::uint8_t, 4>(block.data(), 4));
    block[header_probe1] = settings.probe1;
    block[header_probe2] = settings.probe2;
    block[header_burst] = settings.burst;
    block[header_transmit_frequency] = settings.transmit_frequency;
    block[header_depth] = settings.depth;
    block[header_sample_width] = settings.sample_width;
    block[header_gain] = settings.gain;
    block[header_mode] = settings.mode;
    block[header_low_pass] = settings.low_pass;
    block[header_timing_state] = settings.timing_state;
    // Each sample is stored as a 16-bit little-endian word at offset + 2k.
    const auto put_signal = [&block](std::size_t offset, const BlockSignals::Signal &signal) {
        for (std::size_t k = 0; k < signal.size(); ++k)
            put_u16(block, offset + 2 * k, signal[k]);
    };
    put_signal(signal_q_offset, signals.q);
    put_signal(signal_i_offset, signals.i);
    put_signal(signal_r_offset, signals.r);
    return block;
}
