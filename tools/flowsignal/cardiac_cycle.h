#pragma once

// The maximum Doppler frequency of an arterial flow over the heart cycle: a steep systolic
// rise to the peak, a fall with a small dicrotic wave, and a slow diastolic decay back to
// the end-diastolic value. The curve is made of raised-cosine steps, so it is smooth and its
// time integral, which gives the scatterers' phases, has a closed form.
class CardiacCycle
{
public:
    CardiacCycle(double beats_per_minute, double systolic_hz, double end_diastolic_hz);

    double period() const { return period_; } // seconds

    // Maximum Doppler frequency in Hz at t seconds (t >= 0; t = 0 is the start of a beat).
    double fmax(double t) const;

    // Integral of fmax from 0 to t, in cycles (Hz × s).
    double fmax_integral(double t) const;

private:
    double period_;
    double systolic_hz_;
    double diastolic_hz_;
};
