#pragma once

#include <complex>
#include <span>

struct fftwf_plan_s; // FFTW's plan type, kept out of this header

// One forward complex FFT of a fixed length in single precision, with its aligned buffers.
// Planning is done once here; execute() only runs the plan.
class FftPlan
{
public:
    explicit FftPlan(int n);
    ~FftPlan();
    FftPlan(const FftPlan &) = delete;
    FftPlan &operator=(const FftPlan &) = delete;

    int size() const { return n_; }

    // Fill input(), call execute(), read output(): X_k = sum_t x_t exp(-2 pi i k t / n).
    std::span<std::complex<float>> input() { return {in_, static_cast<std::size_t>(n_)}; }
    std::span<const std::complex<float>> output() const
    {
        return {out_, static_cast<std::size_t>(n_)};
    }
    void execute();

private:
    int n_;
    std::complex<float> *in_;
    std::complex<float> *out_;
    fftwf_plan_s *plan_;
};
