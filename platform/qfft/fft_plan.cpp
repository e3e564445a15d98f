#include "fft_plan.h"

#include <fftw3.h>
#include <new>

FftPlan::FftPlan(int n)
    : n_(n), in_(reinterpret_cast<std::complex<float> *>(fftwf_alloc_complex(n))),
      out_(reinterpret_cast<std::complex<float> *>(fftwf_alloc_complex(n)))
{
    // FFTW_ESTIMATE: planning does not time candidate algorithms, so the same input gives
    // bit-identical spectra in every run.
    plan_ = in_ && out_ ? fftwf_plan_dft_1d(n, reinterpret_cast<fftwf_complex *>(in_),
                                            reinterpret_cast<fftwf_complex *>(out_), FFTW_FORWARD,
                                            FFTW_ESTIMATE)
                        : nullptr;
    if (!plan_) {
        fftwf_free(in_);
        fftwf_free(out_);
        throw std::bad_alloc();
    }
}

FftPlan::~FftPlan()
{
    fftwf_destroy_plan(plan_);
    fftwf_free(in_);
    fftwf_free(out_);
}

void FftPlan::execute()
{
    fftwf_execute(plan_);
}
