/*
 * Decodes a block header into a DeviceStatus. The probe bytes become texts, the penetration byte
 * is copied as it is, and each other setting becomes the index of its byte in a fixed table of
 * allowed values, or −1 for a byte that is not in the table.
 */
#include "device_status.h"

#include <algorithm>
#include <array>

namespace {

// The item whose value the byte equals, -1 when none does.
template <std::size_t N> int item_of(std::uint8_t byte, const std::array<int, N> &values)
{
    const auto it = std::find(values.begin(), values.end(), int(byte));
    // Example: the gain byte 45 is item 3 of 15, 25, 35, 45, and so on; a byte of 40 matches
    // nothing and gives −1.
    return it == values.end() ? -1 : int(it - values.begin());
}

constexpr std::array<int, 4> binary_steps{1, 2, 4, 8};
constexpr std::array<int, 4> sample_widths{1, 5, 10, 30};
constexpr std::array<int, 8> gains{15, 25, 35, 45, 55, 65, 75, 85};
constexpr std::array<int, 2> modes{0, 1};
// Divider bytes of the filters 2.5, 5, 7.5 and 10 kHz.
constexpr std::array<int, 4> lowpass_dividers{149, 74, 49, 36};
constexpr std::array<int, 3> timing_states{0, 1, 2};

} // namespace

// Each code not listed below, including those between the listed ones, gets "Undefined status
// byte".
QString probe_text(std::uint8_t code)
{
    switch (code) {
    case 0x00:
        return QStringLiteral("No probe");
    case 0x01:
        return QStringLiteral("1 MHz");
    case 0x02:
        return QStringLiteral("2 MHz");
    case 0x04:
        return QStringLiteral("4 MHz");
    case 0x08:
        return QStringLiteral("8 MHz");
    case 0x81:
        return QStringLiteral("Doppler 1 MHz");
    case 0x82:
        return QStringLiteral("Doppler 2 MHz");
    case 0x84:
        return QStringLiteral("Doppler 4 MHz");
    case 0x88:
        return QStringLiteral("Doppler 8 MHz");
    case 0xFF:
        return QStringLiteral("Unknown probe");
    default:
        return QStringLiteral("Undefined status byte");
    }
}

DeviceStatus decode_device_status(const BlockHeader &h)
{
    DeviceStatus s;
    s.probe1 = probe_text(h[header_byte::probe1]);
    s.probe2 = probe_text(h[header_byte::probe2]);
    s.burstlength = item_of(h[header_byte::burst_length], binary_steps);
    s.freq = item_of(h[header_byte::transmit_frequency], binary_steps);
    // The penetration byte is used as it is, with no table lookup.
    s.penetration = h[header_byte::penetration_depth];
    s.samplewide = item_of(h[header_byte::sample_width], sample_widths);
    s.gain = item_of(h[header_byte::gain], gains);
    s.transmode = item_of(h[header_byte::transceiver_mode], modes);
    s.lowpass = item_of(h[header_byte::low_pass], lowpass_dividers);
    s.led = item_of(h[header_byte::timing_state], timing_states);
    return s;
}
