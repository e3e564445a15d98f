#pragma once

#include "flowsignal.h"
#include "sample_source.h"

// The synthetic pulsatile flow (the signal of the demo recording) as what the emulated board
// measures: block n carries the samples and header settings of the flow signal's block n.
class FlowSampleSource : public SampleSource
{
public:
    explicit FlowSampleSource(const FlowSignalSettings &settings = {});
    void fill(std::uint64_t n, BlockSignals &signals, BlockSettings &settings) override;

private:
    FlowSignal signal_;
};
