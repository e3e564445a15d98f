/*
 * Tests Tf_header's table of the 64 bytes of a block header. Below a heading row, each byte has
 * its number, its current value and the previous block's value. Blocks reach the window through
 * parse_block_header, with show_header as the hook, the way the data source delivers them. While
 * the window is hidden they leave the cells untouched.
 */
#include "uf_header.h"

#include "o_channel.h"
#include "vrx_block.h"
#include "window_test.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <numeric>

namespace {

class HeaderTable : public WindowTest
{
protected:
    // One block through the data source's header parsing, with the window's hook.
    void parse(const BlockHeader &header)
    {
        channel.header = header;
        // Stores the header in the channel and runs the shared parsing with a callback into the
        // window, the same path a block from the data source takes.
        parse_block_header(channel, [this](const o_channel &c) { w.show_header(c); });
    }
    static BlockHeader counting_from(int first)
    {
        BlockHeader h{};
        for (int i = 0; i < blockheader_size; ++i)
            h[i] = static_cast<std::uint8_t>((first + 3 * i) % 256);
        return h;
    }

    o_channel channel;
    Tf_header w;
};

} // namespace

TEST_F(HeaderTable, HeadingRowByteNumbersAndSize)
{
    EXPECT_EQ(w.windowTitle(), "f_header");
    EXPECT_EQ(w.ui.sg_header->rowCount() + 1, 65); // with the heading
    EXPECT_EQ(w.ui.sg_header->columnCount(), 3);
    EXPECT_EQ(w.cell(0, 0), "ByteNr");
    EXPECT_EQ(w.cell(0, 1), "Value");
    EXPECT_EQ(w.cell(0, 2), "Value-last");
    EXPECT_TRUE(w.ui.sg_header->horizontalHeader()->font().bold());
    EXPECT_FALSE(w.ui.sg_header->verticalHeader()->isVisible());
    // cell() counts the heading as row 0, so rows 1 to 64 hold byte numbers 0 to 63.
    for (int r = 1; r <= 64; ++r)
        EXPECT_EQ(w.cell(r, 0), QString::number(r - 1));

    const QSize available = w.screen()->availableGeometry().size();
    EXPECT_LE(w.width(), available.width());
    EXPECT_LE(w.height(), available.height());
    EXPECT_EQ(w.ui.sg_header->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(w.ui.sg_header->size(), w.size());
    const QHeaderView *heading = w.ui.sg_header->horizontalHeader();
    // The heading's length is the sum of the column widths. A table at least that wide shows all
    // three columns without scrolling.
    EXPECT_GE(w.ui.sg_header->width(), heading->length()); // every column in view
}

TEST_F(HeaderTable, ShowsTheCurrentAndThePreviousHeaderWhileVisible)
{
    show_and_wait(w);
    BlockHeader first = counting_from(7);
    // The top byte value must show as 255, unsigned.
    first[0] = 255;
    parse(first);
    EXPECT_EQ(w.cell(1, 1), "255");
    const BlockHeader second = counting_from(100);
    parse(second);
    for (int r = 1; r <= 64; ++r) {
        EXPECT_EQ(w.cell(r, 1), QString::number(second[r - 1])) << r;
        EXPECT_EQ(w.cell(r, 2), QString::number(first[r - 1])) << r;
    }

    // Hidden: blocks pass by without touching the cells; shown again, the last values stand
    // until the next block.
    w.hide();
    // Neither of these blocks reaches the cells while the window is hidden.
    parse(counting_from(200));
    parse(counting_from(50));
    show_and_wait(w);
    EXPECT_EQ(w.cell(64, 1), QString::number(second[63]));
    EXPECT_EQ(w.cell(64, 2), QString::number(first[63]));
    const BlockHeader fifth = counting_from(1);
    parse(fifth);
    EXPECT_EQ(w.cell(64, 1), QString::number(fifth[63]));
    // The previous column now shows counting_from(50), the last block parsed while hidden, not
    // second. So the previous value comes from the last block parsed, whether the window was
    // hidden or not.
    EXPECT_EQ(w.cell(64, 2), QString::number(counting_from(50)[63]));
    save_grab(w, "header_table.png");
}
