// Starts a program and prints the milliseconds until it maps its first
// top-level window on the X display and, with --title, until it maps one
// with that title; then ends it (SIGTERM; SIGKILL after 5 s). Nothing is
// polled: the X server reports every mapping of a child of the root window.
// What the program prints is thrown away.
//   bench_window_probe [--title TEXT] [--timeout SECONDS] -- PROGRAM [ARG ...]
// Exit status 0 with the time(s) on standard output ("FIRST" or "FIRST
// TITLED"); 1 when the program ended or the time ran out first; 2 on wrong
// arguments or no display.

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct Free
{
    void operator()(void *pointer) const { std::free(pointer); }
};

template<typename T>
using Reply = std::unique_ptr<T, Free>;

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The bytes of a window's property; empty when it has none.
std::string property(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, 4096), nullptr));
    if (!reply)
        return {};
    return std::string(static_cast<const char *>(xcb_get_property_value(reply.get())),
                       std::size_t(xcb_get_property_value_length(reply.get())));
}

int usage()
{
    std::fputs("usage: bench_window_probe [--title TEXT] [--timeout SECONDS] -- PROGRAM [ARG ...]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    const char *title = nullptr;
    int timeoutSeconds = 60;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string argument = argv[first];
        if (argument == "--") {
            ++first;
            break;
        }
        if (first + 1 >= argc)
            return usage();
        if (argument == "--title")
            title = argv[++first];
        else if (argument == "--timeout")
            timeoutSeconds = std::atoi(argv[++first]);
        else
            return usage();
    }
    if (first >= argc || timeoutSeconds <= 0)
        return usage();

    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fputs("bench_window_probe: no X display\n", stderr);
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t pidAtom = atom(connection, "_NET_WM_PID");
    const xcb_atom_t nameAtom = atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8Atom = atom(connection, "UTF8_STRING");
    xcb_flush(connection);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        return 2;
    if (child == 0) {
        // What the program prints is not ours to print.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execvp(argv[first], argv + first);
        _exit(127);
    }

    const auto deadline = start + std::chrono::seconds(timeoutSeconds);
    const auto ours = [&](xcb_window_t window) {
        const std::string pid = property(connection, window, pidAtom, XCB_ATOM_CARDINAL);
        if (pid.size() < sizeof(uint32_t))
            return false;
        uint32_t value = 0;
        std::memcpy(&value, pid.data(), sizeof value);
        return pid_t(value) == child;
    };
    double firstShown = -1, titledShown = -1;
    const auto done = [&] { return firstShown >= 0 && (!title || titledShown >= 0); };
    while (!done()) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            const Reply<xcb_generic_event_t> owned(event);
            if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
                continue;
            const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
            if (!ours(window))
                continue;
            const double now
                = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (firstShown < 0)
                firstShown = now;
            if (title && property(connection, window, nameAtom, utf8Atom) == title) {
                titledShown = now;
                break;
            }
        }
        if (done() || xcb_connection_has_error(connection))
            break;
        if (waitpid(child, nullptr, WNOHANG) == child) {
            std::fprintf(stderr, "bench_window_probe: %s ended before its window showed\n", argv[first]);
            return 1;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            break;
        pollfd descriptor{ xcb_get_file_descriptor(connection), POLLIN, 0 };
        // Short waits, so that a program that ends is noticed.
        poll(&descriptor, 1, 50);
    }
    // Ended as a user ends it, so that the next start finds no stale lock;
    // killed when it does not end.
    kill(child, SIGTERM);
    for (int waited = 0; waitpid(child, nullptr, WNOHANG) == 0; waited += 10) {
        if (waited >= 5000) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            break;
        }
        usleep(10 * 1000);
    }
    xcb_disconnect(connection);
    if (!done()) {
        std::fprintf(stderr, "bench_window_probe: no %s of %s within %d s\n", title ? "such window" : "window",
                     argv[first], timeoutSeconds);
        return 1;
    }
    if (title)
        std::printf("%.1f %.1f\n", firstShown, titledShown);
    else
        std::printf("%.1f\n", firstShown);
    return 0;
}
