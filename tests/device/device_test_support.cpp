/*
 * Support for the device library tests: a bus of emulated boards and a log capture, both created
 * once per process. DeviceTest maps its own board indices to bus indices and offers shortcuts that
 * plug, scan, open and connect a board. TearDown stops and closes each open board and unplugs
 * those still present.
 */
#include "device_test_support.h"

#include <algorithm>

BoardBus &test_bus()
{
    static BoardBus bus;
    return bus;
}

std::vector<std::string> &captured_lines()
{
    static std::vector<std::string> lines;
    return lines;
}

void capture_line(const char *line)
{
    captured_lines().emplace_back(line);
}

void DeviceTest::SetUp()
{
    ASSERT_TRUE(BoardBus::preload_active()) << BoardBus::missing_preload_message();
    // The call creates the bus on first use, before any scan that a test performs.
    test_bus();
    captured_lines().clear();
    QVRX_SetLoggingOutputStreamCallback(capture_line);
}

void DeviceTest::TearDown()
{
    // The library's table outlives the test: leave every board stopped and closed.
    for (uint8_t i = 0; i < QVRX_GetDevCount(); ++i) {
        const DeviceHandle handle = QVRX_GetDeviceHandle(i);
        if (QVRX_IsOpened(handle)) {
            QVRX_SendStopReadInquiry(handle);
            QVRX_Close(handle);
        }
    }
    // Boards a test has already pulled out are skipped.
    for (const std::size_t index : plugged_)
        if (!test_bus().board(index).gone())
            test_bus().unplug(index);
    QVRX_SetLoggingOutputStreamCallback(nullptr);
}

std::size_t DeviceTest::plug(const BoardConfig &config)
{
    plugged_.push_back(test_bus().add_board(config));
    // The returned index is into plugged_, not the bus index; bus_index translates between the
    // two.
    return plugged_.size() - 1;
}

DeviceHandle DeviceTest::plug_and_scan(const BoardConfig &config)
{
    plug(config);
    EXPECT_GE(QVRX_Init(), 0);
    return QVRX_GetDeviceHandle(0);
}

DeviceHandle DeviceTest::connected_board(const BoardConfig &config)
{
    const DeviceHandle handle = plug_and_scan(config);
    EXPECT_EQ(QVRX_Open(handle), 0);
    EXPECT_EQ(QVRX_Connect(handle), 1);
    // Clearing here leaves logged() with only the lines that follow the connection.
    captured_lines().clear();
    return handle;
}

BoardModel &DeviceTest::board(std::size_t index)
{
    return test_bus().board(plugged_.at(index));
}

std::size_t DeviceTest::bus_index(std::size_t index) const
{
    return plugged_.at(index);
}

void DeviceTest::unplug(std::size_t index)
{
    test_bus().unplug(plugged_.at(index));
}

bool DeviceTest::logged(const std::string &text) const
{
    const auto &lines = captured_lines();
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

std::vector<uint8_t> answer_frame(uint8_t code)
{
    const auto frame = board_protocol::make_frame(code);
    return {frame.begin(), frame.end()};
}
