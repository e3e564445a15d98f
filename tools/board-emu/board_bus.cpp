/*
 * Emulates USB boards for libusb clients under umockdev. Each added board gets a udev record and
 * device node in a testbed, and an ioctl handler that answers usbfs requests on that node from its
 * BoardModel. Each client has its own state: bulk IN URBs wait in flight in submission order, and
 * finished URBs wait to be reaped. Control and bulk OUT URBs finish when submitted, while bulk IN
 * ones finish only when a reap finds the model done with them. One mutex guards boards, clients
 * and the testbed, because the ioctl callbacks run on umockdev's thread.
 */
#include "board_bus.h"

#include <umockdev.h>

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace {

// Bit 7 of bmRequestType is set for device-to-host control transfers.
constexpr std::uint8_t control_direction_in = 0x80;
// A control URB's buffer starts with the 8-byte setup packet, and any answer data follows it.
constexpr std::size_t setup_size = 8;

// Gives two lowercase hex digits per byte with no separators, so {0x12, 0xab} becomes "12ab"; it
// feeds the descriptors line of the udev record.
std::string hex(const std::vector<std::uint8_t> &bytes)
{
    std::string text;
    char digits[3];
    for (const std::uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        text += digits;
    }
    return text;
}

// Gives four zero-padded hex digits, so 0x1a gives "001a", as the idVendor and idProduct sysfs
// values use.
std::string hex4(std::uint16_t n)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04x", n);
    return text;
}

// Zero-pads to three digits as in /dev/bus/usb paths, so 2 gives "002".
std::string three_digits(std::size_t n)
{
    char text[8];
    std::snprintf(text, sizeof text, "%03zu", n);
    return text;
}

// One submitted URB of a client, held from SUBMITURB until it is reaped.
struct Urb
{
    UMockdevIoctlData *urb = nullptr;    // the client's struct usbdevfs_urb, resolved
    UMockdevIoctlData *buffer = nullptr; // its data buffer, resolved (null when empty)
    unsigned long client_address = 0;    // what DISCARDURB and REAPURB name it by
    std::uint8_t endpoint = 0;
    InTransfer in; // bulk IN: what the board has sent so far
    // Holds the answer to an IN control request, already cut to the room left after the setup
    // packet.
    std::vector<std::uint8_t> control_answer;
    // Holds a negative errno as usbfs reports it, or 0 on success.
    int status = 0;
    int actual_length = 0;

    Urb() = default;
    // Not copyable, because the destructor drops the references to the resolved data and a copy
    // would drop them twice.
    Urb(const Urb &) = delete;
    Urb &operator=(const Urb &) = delete;
    ~Urb()
    {
        if (buffer)
            g_object_unref(buffer);
        if (urb)
            g_object_unref(urb);
    }
};

// usbfs keeps completions per open file; libusb relies on it when it holds two handles.
struct ClientState
{
    std::deque<std::unique_ptr<Urb>> in_flight; // bulk IN, in submission order
    // Holds finished URBs until REAPURB hands them back, oldest first.
    std::deque<std::unique_ptr<Urb>> completed;
    const void *board = nullptr; // the board whose node the client opened
    bool claimed = false;        // interface 0, which usbfs then holds for this file
};

// Maps the model's IN result to the errno usbfs reports; every other status, pending included,
// gives 0.
int errno_of(InStatus status)
{
    switch (status) {
    case InStatus::stalled:
        return EPIPE;
    case InStatus::overflow:
        return EOVERFLOW;
    case InStatus::gone:
        return ESHUTDOWN;
    default:
        return 0;
    }
}

} // namespace

struct BoardBus::Impl
{
    // The ioctl signal gets a pointer to a Board, so Boards live on the heap behind unique_ptr and
    // keep their address while the vector grows.
    struct Board
    {
        // Lets the static ioctl callback reach the shared mutex and the handler methods.
        Impl *bus = nullptr;
        // Gives the board's position in boards, from which devnum is index + 2 and port is index +
        // 1.
        std::size_t index = 0;
        std::unique_ptr<BoardModel> model;
        std::string sys_path;
        std::string node; // "/dev/bus/usb/001/002"
        UMockdevIoctlBase *handler = nullptr;
        bool removed = false; // uevent sent and sysfs entry gone
        // Names the driver GETDRIVER reports while it is bound; when empty, CONNECT binds nothing.
        std::string kernel_driver;
        bool driver_bound = false;
        // Counts the disconnect and connect requests, which callers read through
        // kernel_driver_requests.
        KernelDriverRequests driver_requests;
    };

    UMockdevTestbed *testbed = nullptr;
    std::mutex mutex; // boards, clients and the testbed, shared with umockdev's thread
    std::vector<std::unique_ptr<Board>> boards;
    // Each entry holds a reference taken in state_of, dropped when the client disconnects or the
    // bus is destroyed.
    std::map<UMockdevIoctlClient *, ClientState> clients;

    ~Impl();
    void remove_device(Board &board);
    void handle(Board &board, UMockdevIoctlClient *client);
    void submit(Board &board, ClientState &state, UMockdevIoctlClient *client);
    void reap(Board &board, ClientState &state, UMockdevIoctlClient *client);
    void discard(ClientState &state, UMockdevIoctlClient *client);
    void claim(Board &board, ClientState &state, UMockdevIoctlClient *client, bool disconnect);
    void driver_ioctl(Board &board, UMockdevIoctlClient *client);
    bool claimed_by_anyone(const Board &board) const;
    ClientState &state_of(UMockdevIoctlClient *client);

    static gboolean on_ioctl(UMockdevIoctlBase *, UMockdevIoctlClient *client, gpointer data);
    static void on_client_notify(GObject *client, GParamSpec *, gpointer data);
};

// Under the lock, cuts every signal connection before dropping the references to handlers and
// clients, then frees the testbed last.
BoardBus::Impl::~Impl()
{
    {
        std::lock_guard lock(mutex);
        for (auto &board : boards) {
            // Disconnecting first keeps on_ioctl from being called with this Board once it is
            // freed; only boards not yet removed still have a node to detach.
            g_signal_handlers_disconnect_by_data(board->handler, board.get());
            if (!board->removed)
                umockdev_testbed_detach_ioctl(testbed, board->node.c_str(), nullptr);
            g_object_unref(board->handler);
        }
        for (auto &[client, state] : clients) {
            g_signal_handlers_disconnect_by_data(client, this);
            g_object_unref(client);
        }
        clients.clear();
    }
    g_object_unref(testbed);
}

// Creates the empty testbed that add_board fills with devices.
BoardBus::BoardBus() : impl_(std::make_unique<Impl>())
{
    impl_->testbed = umockdev_testbed_new();
}

BoardBus::~BoardBus() = default;

// Returns the new board's index, the key for the accessors below. Throws std::runtime_error,
// carrying the GError message, when umockdev rejects the record or the handler.
std::size_t BoardBus::add_board(const BoardConfig &config)
{
    std::lock_guard lock(impl_->mutex);
    auto board = std::make_unique<Impl::Board>();
    board->bus = impl_.get();
    board->index = impl_->boards.size();
    board->model = std::make_unique<BoardModel>(config);
    // For example, the first board gets index 0, devnum 2, port 1 and node /dev/bus/usb/001/002.
    const std::size_t devnum = board->index + 2; // 1 is the root hub
    const std::size_t port = board->index + 1;
    board->sys_path = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-" + std::to_string(port);
    board->node = "/dev/bus/usb/001/" + three_digits(devnum);
    board->kernel_driver = config.kernel_driver;
    // A board configured with a kernel driver starts with it bound, so a plain claim fails until a
    // disconnect.
    board->driver_bound = !config.kernel_driver.empty();

    auto descriptors = board->model->device_descriptor();
    const auto configuration = board->model->configuration_descriptor();
    descriptors.insert(descriptors.end(), configuration.begin(), configuration.end());
    // udev dump form. Sysfs values end with a newline, written escaped.
    std::ostringstream dump;
    // substr(4) drops "/sys" and substr(5) drops "/dev/" for the P: and N: lines; PRODUCT carries
    // unpadded hex IDs and a fixed 200.
    dump << "P: " << board->sys_path.substr(4) << '\n'
         << "N: " << board->node.substr(5) << '\n'
         << "E: DEVNAME=" << board->node << '\n'
         << "E: DEVTYPE=usb_device\n"
         << "E: DRIVER=usb\n"
         << "E: SUBSYSTEM=usb\n"
         << "E: BUSNUM=001\n"
         << "E: DEVNUM=" << three_digits(devnum) << '\n'
         << "E: PRODUCT=" << std::hex << config.vendor_id << '/' << config.product_id << std::dec
         << "/200\n"
         << "A: busnum=1\\n\n"
         << "A: devnum=" << devnum << "\\n\n"
         << "A: speed=12\\n\n"
         << "A: bConfigurationValue=1\\n\n"
         << "A: bNumConfigurations=1\\n\n"
         << "A: idVendor=" << hex4(config.vendor_id) << "\\n\n"
         << "A: idProduct=" << hex4(config.product_id) << "\\n\n"
         << "H: descriptors=" << hex(descriptors) << '\n';

    GError *error = nullptr;
    if (!umockdev_testbed_add_from_string(impl_->testbed, dump.str().c_str(), &error)) {
        const std::string message = error ? error->message : "unknown error";
        g_clear_error(&error);
        throw std::runtime_error("board-emu: cannot add the board: " + message);
    }
    // The signal handler receives this reference to the heap Board, which stays valid when boards
    // reallocates.
    Impl::Board &added = *impl_->boards.emplace_back(std::move(board));
    added.handler = umockdev_ioctl_base_new();
    g_signal_connect(added.handler, "handle-ioctl", G_CALLBACK(Impl::on_ioctl), &added);
    if (!umockdev_testbed_attach_ioctl(impl_->testbed, added.node.c_str(), added.handler, &error)) {
        const std::string message = error ? error->message : "unknown error";
        g_clear_error(&error);
        throw std::runtime_error("board-emu: cannot serve " + added.node + ": " + message);
    }
    // For a board that must not open, the device node is deleted from the testbed root while the
    // sysfs record stays.
    if (!config.openable) {
        gchar *root = umockdev_testbed_get_root_dir(impl_->testbed);
        std::remove((root + added.node).c_str());
        g_free(root);
    }
    return added.index;
}

std::size_t BoardBus::board_count() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->boards.size();
}

BoardModel &BoardBus::board(std::size_t index)
{
    std::lock_guard lock(impl_->mutex);
    // at() throws std::out_of_range for an unknown index, as do the other accessors; the model
    // reference is used after the lock is released.
    return *impl_->boards.at(index)->model;
}

std::string BoardBus::device_node(std::size_t index) const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->boards.at(index)->node;
}

BoardBus::KernelDriverRequests BoardBus::kernel_driver_requests(std::size_t index) const
{
    std::lock_guard lock(impl_->mutex);
    // Returns a copy of the counters, taken under the lock.
    return impl_->boards.at(index)->driver_requests;
}

bool BoardBus::kernel_driver_bound(std::size_t index) const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->boards.at(index)->driver_bound;
}

// Marks the model gone, then sends remove and drops the sysfs entry; after that, every ioctl
// except reaps gets ENODEV.
void BoardBus::unplug(std::size_t index)
{
    std::lock_guard lock(impl_->mutex);
    auto &board = *impl_->boards.at(index);
    board.model->unplug();
    impl_->remove_device(board);
}

// True only when the umockdev preload library appears in LD_PRELOAD; without it the process's
// device calls do not reach the testbed.
bool BoardBus::preload_active()
{
    const char *preload = std::getenv("LD_PRELOAD");
    return preload && std::strstr(preload, "libumockdev-preload.so");
}

std::string BoardBus::missing_preload_message()
{
    return std::string("this process talks to the emulated USB board and must run with "
                       "LD_PRELOAD=") +
           preload_library + " (CTest: ENVIRONMENT ${BOARD_EMU_ENVIRONMENT})";
}

// The removed flag makes this run once, so the gone checks in handle and reap may call it on every
// ioctl.
void BoardBus::Impl::remove_device(Board &board)
{
    if (board.removed)
        return;
    board.removed = true;
    umockdev_testbed_uevent(testbed, board.sys_path.c_str(), "remove");
    umockdev_testbed_remove_device(testbed, board.sys_path.c_str());
}

// Creates a client's state on its first ioctl on any board.
ClientState &BoardBus::Impl::state_of(UMockdevIoctlClient *client)
{
    auto it = clients.find(client);
    if (it == clients.end()) {
        // Held until the client closes its file, so that its address is not reused meanwhile.
        g_object_ref(client);
        g_signal_connect(client, "notify::connected", G_CALLBACK(on_client_notify), this);
        it = clients.emplace(client, ClientState{}).first;
    }
    return it->second;
}

// Runs on every change of connected; only a disconnect frees the client's state, including its
// pending URBs, and its reference.
void BoardBus::Impl::on_client_notify(GObject *object, GParamSpec *, gpointer data)
{
    auto *bus = static_cast<Impl *>(data);
    auto *client = UMOCKDEV_IOCTL_CLIENT(object);
    if (umockdev_ioctl_client_get_connected(client))
        return;
    std::lock_guard lock(bus->mutex);
    // Only a client still in the map holds a reference to drop.
    if (bus->clients.erase(client) > 0) {
        g_signal_handlers_disconnect_by_data(client, bus);
        g_object_unref(client);
    }
}

// Every ioctl on a board's node arrives here on umockdev's thread. Returning TRUE marks it
// handled, because every branch below completes the client itself.
gboolean BoardBus::Impl::on_ioctl(UMockdevIoctlBase *, UMockdevIoctlClient *client, gpointer data)
{
    auto &board = *static_cast<Board *>(data);
    std::lock_guard lock(board.bus->mutex);
    board.bus->handle(board, client);
    return TRUE;
}

void BoardBus::Impl::handle(Board &board, UMockdevIoctlClient *client)
{
    ClientState &state = state_of(client);
    // Records which board this client's file belongs to, for claimed_by_anyone.
    state.board = &board;
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    UMockdevIoctlData *arg = umockdev_ioctl_client_get_arg(client);
    // Writes a fixed-size answer into the client's argument memory; it returns false when that
    // memory cannot be resolved, and callers then complete with -1.
    const auto write_arg = [&](const void *value, std::size_t size) {
        UMockdevIoctlData *out = umockdev_ioctl_data_resolve(arg, 0, size, nullptr);
        if (!out)
            return false;
        std::memcpy(out->data, value, size);
        g_object_unref(out);
        return true;
    };

    if (request == USBDEVFS_REAPURB || request == USBDEVFS_REAPURBNDELAY) {
        reap(board, state, client); // a gone board still hands back what was in flight
        return;
    }
    // Every other request on a gone board fails with ENODEV and removes the device.
    if (board.model->gone()) {
        remove_device(board);
        umockdev_ioctl_client_complete(client, -1, ENODEV);
        return;
    }
    switch (request) {
    case USBDEVFS_GET_CAPABILITIES: {
        // Without NO_PACKET_SIZE_LIM libusb splits transfers over 16 KiB into several URBs.
        const std::uint32_t caps = USBDEVFS_CAP_NO_PACKET_SIZE_LIM;
        umockdev_ioctl_client_complete(client, write_arg(&caps, sizeof caps) ? 0 : -1, 0);
        return;
    }
    case USBDEVFS_CONNECTINFO: {
        // devnum matches add_board (index + 2); the slow field is 0.
        const usbdevfs_connectinfo info{static_cast<unsigned>(board.index + 2), 0};
        umockdev_ioctl_client_complete(client, write_arg(&info, sizeof info) ? 0 : -1, 0);
        return;
    }
    case USBDEVFS_GET_SPEED:
        // The speed is the ioctl's return value and is not written to the argument.
        umockdev_ioctl_client_complete(client, 2, 0); // full speed
        return;
    case USBDEVFS_GETDRIVER: {
        usbdevfs_getdriver answer{};
        // A client's own claim shows as usbfs; otherwise the bound kernel driver shows, and with
        // neither the call fails with ENODATA.
        const std::string driver = state.claimed        ? "usbfs"
                                   : board.driver_bound ? board.kernel_driver
                                                        : std::string();
        if (driver.empty()) {
            umockdev_ioctl_client_complete(client, -1, ENODATA);
            return;
        }
        std::snprintf(answer.driver, sizeof answer.driver, "%s", driver.c_str());
        umockdev_ioctl_client_complete(client, write_arg(&answer, sizeof answer) ? 0 : -1, 0);
        return;
    }
    case USBDEVFS_IOCTL:
        driver_ioctl(board, client);
        return;
    case USBDEVFS_CLAIMINTERFACE:
        claim(board, state, client, false);
        return;
    case USBDEVFS_DISCONNECT_CLAIM:
        claim(board, state, client, true);
        return;
    // Drops this client's claim whatever interface number the argument names.
    case USBDEVFS_RELEASEINTERFACE:
        state.claimed = false;
        umockdev_ioctl_client_complete(client, 0, 0);
        return;
    // These succeed without touching the model.
    case USBDEVFS_SETINTERFACE:
    case USBDEVFS_SETCONFIGURATION:
    case USBDEVFS_RESET:
    case USBDEVFS_RESETEP:
        umockdev_ioctl_client_complete(client, 0, 0);
        return;
    // The endpoint is read from the argument and handed to the model; an unreadable argument still
    // completes with 0.
    case USBDEVFS_CLEAR_HALT: {
        UMockdevIoctlData *endpoint =
            umockdev_ioctl_data_resolve(arg, 0, sizeof(unsigned), nullptr);
        if (endpoint) {
            board.model->clear_halt(
                static_cast<std::uint8_t>(*reinterpret_cast<unsigned *>(endpoint->data)));
            g_object_unref(endpoint);
        }
        umockdev_ioctl_client_complete(client, 0, 0);
        return;
    }
    case USBDEVFS_SUBMITURB:
        submit(board, state, client);
        return;
    case USBDEVFS_DISCARDURB:
        discard(state, client);
        return;
    default:
        umockdev_ioctl_client_complete(client, -1, ENOTTY);
        return;
    }
}

// CONNECT refuses to rebind the driver while any client of this board holds interface 0.
bool BoardBus::Impl::claimed_by_anyone(const Board &board) const
{
    return std::any_of(clients.begin(), clients.end(), [&board](const auto &entry) {
        return entry.second.board == &board && entry.second.claimed;
    });
}

// Interface 0 is claimed unless a kernel driver holds it; disconnect-and-claim takes it from
// the driver first.
void BoardBus::Impl::claim(Board &board, ClientState &state, UMockdevIoctlClient *client,
                           bool disconnect)
{
    // DISCONNECT_CLAIM counts as a disconnect request and unbinds the driver, so the claim below
    // always succeeds.
    if (disconnect) {
        ++board.driver_requests.disconnects;
        board.driver_bound = false;
    }
    // A plain claim fails with EBUSY while the driver is bound.
    if (board.driver_bound) {
        umockdev_ioctl_client_complete(client, -1, EBUSY);
        return;
    }
    state.claimed = true;
    umockdev_ioctl_client_complete(client, 0, 0);
}

// The kernel driver's disconnect and connect, as usbfs passes them to interface 0.
void BoardBus::Impl::driver_ioctl(Board &board, UMockdevIoctlClient *client)
{
    UMockdevIoctlData *arg = umockdev_ioctl_client_get_arg(client);
    // The argument points to a usbdevfs_ioctl whose ioctl_code selects the driver operation.
    UMockdevIoctlData *data = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_ioctl), nullptr);
    if (!data) {
        umockdev_ioctl_client_complete(client, -1, EFAULT);
        return;
    }
    const int code = reinterpret_cast<const usbdevfs_ioctl *>(data->data)->ioctl_code;
    g_object_unref(data);
    // A disconnect is counted even when no driver was bound, in which case it fails with ENODATA.
    if (code == USBDEVFS_DISCONNECT) {
        ++board.driver_requests.disconnects;
        const bool was_bound = board.driver_bound;
        board.driver_bound = false;
        umockdev_ioctl_client_complete(client, was_bound ? 0 : -1, was_bound ? 0 : ENODATA);
    } else if (code == USBDEVFS_CONNECT) {
        ++board.driver_requests.connects;
        if (claimed_by_anyone(board)) {
            umockdev_ioctl_client_complete(client, -1, EBUSY);
            return;
        }
        // As the kernel's attach: 1 when a driver took the interface, 0 when none did.
        board.driver_bound = !board.kernel_driver.empty();
        umockdev_ioctl_client_complete(client, board.driver_bound ? 1 : 0, 0);
    } else {
        umockdev_ioctl_client_complete(client, -1, ENOTTY);
    }
}

// Control and bulk OUT URBs run against the model at once and go to completed, while bulk IN URBs
// wait in in_flight for reap. SUBMITURB returns 0 for every accepted URB, whatever status the URB
// later reports.
void BoardBus::Impl::submit(Board &board, ClientState &state, UMockdevIoctlClient *client)
{
    UMockdevIoctlData *arg = umockdev_ioctl_client_get_arg(client);
    auto urb = std::make_unique<Urb>();
    // The argument holds the client's URB pointer, which DISCARDURB names and reap writes back.
    urb->client_address = *reinterpret_cast<unsigned long *>(arg->data);
    urb->urb = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), nullptr);
    if (!urb->urb) {
        umockdev_ioctl_client_complete(client, -1, EFAULT);
        return;
    }
    const auto &request = *reinterpret_cast<const usbdevfs_urb *>(urb->urb->data);
    // Negative lengths are refused before the cast to size_t, where they would turn into huge
    // values.
    if (request.buffer_length < 0) {
        umockdev_ioctl_client_complete(client, -1, EINVAL);
        return;
    }
    const auto length = static_cast<std::size_t>(request.buffer_length);
    const std::uint8_t type = request.type;
    urb->endpoint = request.endpoint;
    if (length > 0) {
        // Follows the buffer pointer inside the client's URB to length bytes of its memory.
        urb->buffer =
            umockdev_ioctl_data_resolve(urb->urb, offsetof(usbdevfs_urb, buffer), length, nullptr);
        if (!urb->buffer) {
            umockdev_ioctl_client_complete(client, -1, EFAULT);
            return;
        }
    }
    const std::uint8_t *bytes = urb->buffer ? urb->buffer->data : nullptr;

    // A control URB shorter than the setup packet matches no branch and gets EINVAL.
    if (type == USBDEVFS_URB_TYPE_CONTROL && length >= setup_size) {
        // Reads the setup packet's little-endian fields: wValue at 2, wIndex at 4 and wLength at
        // 6.
        const auto u16 = [bytes](std::size_t at) {
            return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
        };
        const std::uint8_t request_type = bytes[0];
        if (request_type & control_direction_in) {
            const auto answer =
                board.model->control_in(request_type, bytes[1], u16(2), u16(4), u16(6));
            if (answer) {
                urb->control_answer = *answer;
                // For example, a 64-byte answer in a 26-byte buffer is cut to 26 - 8 = 18 bytes.
                urb->control_answer.resize(std::min(answer->size(), length - setup_size));
                urb->actual_length = static_cast<int>(urb->control_answer.size());
            } else {
                // With no answer the URB reports a stall, -EPIPE.
                urb->status = -EPIPE;
            }
        } else if (!board.model->control_out(request_type, bytes[1], u16(2), u16(4))) {
            urb->status = -EPIPE;
        }
        state.completed.push_back(std::move(urb));
    } else if (type == USBDEVFS_URB_TYPE_BULK && urb->endpoint == board_protocol::endpoint_out) {
        // The whole buffer goes to the model in one call, and success reports every byte as sent.
        switch (board.model->bulk_out(std::span<const std::uint8_t>(bytes, length))) {
        case OutStatus::ok:
            urb->actual_length = static_cast<int>(length);
            break;
        case OutStatus::stalled:
            urb->status = -EPIPE;
            break;
        case OutStatus::gone:
            urb->status = -ESHUTDOWN;
            break;
        }
        state.completed.push_back(std::move(urb));
    } else if (type == USBDEVFS_URB_TYPE_BULK && urb->endpoint == board_protocol::endpoint_in) {
        // The model fills the buffer up to capacity over later reaps.
        urb->in.capacity = length;
        state.in_flight.push_back(std::move(urb));
    } else {
        // Other types and endpoints are refused, and the URB's destructor drops its resolved data.
        umockdev_ioctl_client_complete(client, -1, EINVAL);
        return;
    }
    umockdev_ioctl_client_complete(client, 0, 0);
}

// Only bulk IN URBs still in flight can be discarded; a finished or unknown address gives EINVAL.
void BoardBus::Impl::discard(ClientState &state, UMockdevIoctlClient *client)
{
    const unsigned long address =
        *reinterpret_cast<unsigned long *>(umockdev_ioctl_client_get_arg(client)->data);
    for (auto it = state.in_flight.begin(); it != state.in_flight.end(); ++it) {
        if ((*it)->client_address != address)
            continue;
        // Reaped later like any other URB; libusb turns -ENOENT into its timeout.
        (*it)->status = -ENOENT;
        (*it)->actual_length = static_cast<int>((*it)->in.data.size());
        // The emptied slot is erased at once and the loop returns, so the invalidated iterator is
        // never used again.
        state.completed.push_back(std::move(*it));
        state.in_flight.erase(it);
        umockdev_ioctl_client_complete(client, 0, 0);
        return;
    }
    umockdev_ioctl_client_complete(client, -1, EINVAL);
}

// Moves in-flight IN URBs the model has finished to completed, in order, stopping at the first one
// still pending so later URBs never overtake it. It then hands back the oldest completed URB, or
// fails with EAGAIN, or with ENODEV once the board is gone.
void BoardBus::Impl::reap(Board &board, ClientState &state, UMockdevIoctlClient *client)
{
    // Readiness is decided here, against the board's clock: never wait in this thread.
    while (!state.in_flight.empty()) {
        Urb &urb = *state.in_flight.front();
        const InStatus status = board.model->bulk_in(urb.in);
        if (status == InStatus::pending)
            break;
        // For example, a stall stores -EPIPE, while actual_length keeps whatever data arrived
        // before it.
        urb.status = -errno_of(status);
        urb.actual_length = static_cast<int>(urb.in.data.size());
        state.completed.push_back(std::move(state.in_flight.front()));
        state.in_flight.pop_front();
    }
    if (board.model->gone())
        remove_device(board);
    if (state.completed.empty()) {
        umockdev_ioctl_client_complete(client, -1, board.model->gone() ? ENODEV : EAGAIN);
        return;
    }
    std::unique_ptr<Urb> urb = std::move(state.completed.front());
    state.completed.pop_front();

    // Status and length go into the client's own URB before its address is handed back.
    auto &done = *reinterpret_cast<usbdevfs_urb *>(urb->urb->data);
    done.status = urb->status;
    done.actual_length = urb->actual_length;
    // IN data goes to the start of the buffer, and control answers go after the 8-byte setup
    // packet.
    if (urb->buffer) {
        if (!urb->in.data.empty())
            std::memcpy(urb->buffer->data, urb->in.data.data(), urb->in.data.size());
        if (!urb->control_answer.empty())
            std::memcpy(urb->buffer->data + setup_size, urb->control_answer.data(),
                        urb->control_answer.size());
    }
    // REAPURB's argument is the place where the URB pointer is written back.
    UMockdevIoctlData *out = umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0,
                                                         sizeof(void *), nullptr);
    if (!out) {
        umockdev_ioctl_client_complete(client, -1, EFAULT);
        return;
    }
    // Writes back the address the client submitted, which the client matches to its transfer.
    umockdev_ioctl_data_set_ptr(out, 0, urb->urb);
    umockdev_ioctl_client_complete(client, 0, 0);
    // The Urb and its data references are freed on return, after the client has been completed.
    g_object_unref(out);
}
