#pragma once

#include "k_vrxflowdata.h"
#include "ufr_spektrum_eval.h"

class MeasurementWindow;

// What a measurement needs before the first Start, made in the start window's order: the data
// source (which initialises the device library), the FFT channels and the spectrum evaluation
// on channel 1. They are set as the globals vrxdata and spektrum and taken down in reverse,
// globals first, so the evaluation never outlives the channel vectors it holds by address.
// One set-up at a time: a second one finds the FFT channels taken. The window the run reports
// to is attached on its own (attach_run_window).
class MeasurementSetup
{
public:
    // Who fills the warning and error table: the error-information window when it is created,
    // or, for tools and tests without that window, this set-up (which empties it again).
    enum class MessageTexts
    {
        by_window,
        fill
    };

    // Throws std::runtime_error when the FFT channels cannot be made.
    explicit MeasurementSetup(MessageTexts texts);
    ~MeasurementSetup();
    MeasurementSetup(const MeasurementSetup &) = delete;
    MeasurementSetup &operator=(const MeasurementSetup &) = delete;

    Tvrxdata &source() { return source_; }
    SpectrumEvaluation &evaluation() { return evaluation_; }

private:
    struct FftChannels
    {
        FftChannels();
        ~FftChannels();
        FftChannels(const FftChannels &) = delete;
        FftChannels &operator=(const FftChannels &) = delete;
    };

    MessageTexts texts_;
    Tvrxdata source_;
    FftChannels channels_;
    SpectrumEvaluation evaluation_{1};
};

// The window the run reports to (run_window): the main window attaches itself at the end of its
// start-up and detaches when it goes; tools and tests attach their stand-in. Detaching another
// window than the attached one does nothing.
void attach_run_window(MeasurementWindow &window);
void detach_run_window(const MeasurementWindow &window);
