/*
 * Builds the source, the FFT channels and the evaluation as members in declaration order and
 * points the globals at them; the destructor clears the globals, and the message texts when it
 * filled them, before the members go in reverse.
 */
#include "measurement_setup.h"

#include "h_qfft.h"
#include "u_messages.h"
#include "uf_def.h"

#include <stdexcept>

namespace {

constexpr int fft_channels = 2; // 1: the Doppler spectrum, 2: the pulse rate

} // namespace

MeasurementSetup::FftChannels::FftChannels()
{
    if (fft_create(fft_channels) != fft_channels)
        throw std::runtime_error("the FFT channels cannot be made");
}

MeasurementSetup::FftChannels::~FftChannels()
{
    fft_free();
}

MeasurementSetup::MeasurementSetup(MessageTexts texts) : texts_(texts)
{
    channel_index = 0;
    vrxdata = &source_;
    spektrum = &evaluation_;
    if (texts_ == MessageTexts::fill)
        set_message_texts();
}

MeasurementSetup::~MeasurementSetup()
{
    if (texts_ == MessageTexts::fill)
        for (messag &m : messages)
            m = messag{};
    spektrum = nullptr;
    vrxdata = nullptr;
}

void attach_run_window(MeasurementWindow &window)
{
    run_window = &window;
}

void detach_run_window(const MeasurementWindow &window)
{
    if (run_window == &window)
        run_window = nullptr;
}
