// Shared fixture of the device library tests: one emulated bus per test process (it must exist
// before the library's first scan), boards plugged in per test and pulled out after it, and
// the library's log lines captured.
#pragma once

#include "board_bus.h"
#include "libQVRXDoppler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

BoardBus &test_bus();

// Log lines the library delivered since the capture was last cleared.
std::vector<std::string> &captured_lines();
void capture_line(const char *line);

inline constexpr int32_t block_length = 6208;
// What a probe read may write: the 64-byte header and at most 298 payload bytes.
inline constexpr std::size_t probe_out_size = 64 + 298;

class DeviceTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Plugs in a board; returns its index among this test's boards.
    std::size_t plug(const BoardConfig &config = {});
    // Plugs in one board, scans, and returns the handle of table entry 0.
    DeviceHandle plug_and_scan(const BoardConfig &config = {});
    // The same, then opens and connects the board (both asserted).
    DeviceHandle connected_board(const BoardConfig &config = {});
    BoardModel &board(std::size_t index = 0);
    void unplug(std::size_t index = 0);
    // The board's index on the test bus.
    std::size_t bus_index(std::size_t index = 0) const;

    // Whether a captured line equals text.
    bool logged(const std::string &text) const;

private:
    std::vector<std::size_t> plugged_;
};

// A 64-byte answer frame of the board: the code between the marks.
std::vector<uint8_t> answer_frame(uint8_t code);
