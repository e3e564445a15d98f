#pragma once

#include "slchannel.h"
#include "slcursor.h"
#include "slplot_model.h"

#include <memory>
#include <vector>

// The data of a scope: an ordered list of channels, up to ten cursors, a size limit and the
// plot's axes and look. Testable without a widget.
class TSLScopeModel : public TSLPlotModel
{
public:
    static constexpr int max_cursors = 10;

    // X 0 .. 1024 and Y -1 .. 1, both ends of both axes following the data.
    TSLScopeModel();

    int channel_count() const { return static_cast<int>(channels_.size()); }
    // Out-of-range indexes throw std::out_of_range.
    TSLChannel &channel(int index) { return *channels_.at(checked(index)); }
    const TSLChannel &channel(int index) const { return *channels_.at(checked(index)); }
    TSLChannel &add_channel();
    void delete_channel(int index);
    // Clears the data of every channel.
    void clear_all();

    // Points each channel keeps; 0 keeps all. Lowering it drops the oldest points at once.
    int size_limit() const { return size_limit_; }
    void set_size_limit(int points);

    int cursor_count() const { return static_cast<int>(cursors_.size()); }
    TSLCursor &cursor(int index) { return *cursors_.at(checked(index)); }
    const TSLCursor &cursor(int index) const { return *cursors_.at(checked(index)); }
    // Null once there are max_cursors.
    TSLCursor *add_cursor();

    // Extent over the visible channels.
    std::optional<TSLRange> data_extent(const TSLAxis &axis) const override;

private:
    friend class TSLChannel;
    friend class TSLCursor;
    static std::size_t checked(int index);

    std::vector<std::unique_ptr<TSLChannel>> channels_;
    std::vector<std::unique_ptr<TSLCursor>> cursors_;
    int size_limit_ = 0;
};
