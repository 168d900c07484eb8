#include "engine/services/HttpExchange.hpp"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace zb {

namespace {

constexpr size_t MAX_REPLY_BYTES = 1 << 20;

double Now()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Waits until fd is ready for `events` or the deadline passes.
bool Wait(int fd, short events, double deadline)
{
    for (;;) {
        const double left = deadline - Now();
        if (left <= 0) return false;
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, static_cast<int>(left * 1000) + 1);
        if (n > 0) return true;
        if (n < 0 && errno != EINTR) return false;
    }
}

int Connect(const std::string& host, int port, double deadline, std::string& error)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
        error = "cannot find " + host + " (" + ::gai_strerror(rc) + ")";
        return -1;
    }
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) break;
        int soError = errno;
        if (soError == EINPROGRESS && Wait(fd, POLLOUT, deadline)) {
            socklen_t len = sizeof soError;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
            if (soError == 0) break;
        }
        error = "cannot connect to ";
        error.append(host).append(":").append(service).append(" (");
        error.append(soError == EINPROGRESS ? "timed out" : std::strerror(soError)).append(")");
        ::close(fd);
        fd = -1;
    }
    ::freeaddrinfo(found);
    return fd;
}

}  // namespace

HttpReply HttpExchange(const std::string& host, int port, const std::string& method, const std::string& path,
                       const std::string& body, double timeoutSeconds)
{
    HttpReply reply;
    const double deadline = Now() + timeoutSeconds;
    const int fd = Connect(host, port, deadline, reply.error);
    if (fd < 0) return reply;

    std::string request = method + " " + path + " HTTP/1.1\r\nHost: " + host + ":" + std::to_string(port) +
                          "\r\nConnection: close\r\nAccept: application/json\r\n";
    if (method == "POST")
        request += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    request += "\r\n" + body;
    for (size_t sent = 0; sent < request.size();) {
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!Wait(fd, POLLOUT, deadline)) break;
        } else {
            break;
        }
    }

    std::string in;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            in.append(buffer, static_cast<size_t>(n));
            if (in.size() > MAX_REPLY_BYTES) break;
        } else if (n == 0) {
            break;
        } else if (errno == EAGAIN || errno == EINTR) {
            if (!Wait(fd, POLLIN, deadline)) {
                reply.error = "no answer from " + host + " in time";
                break;
            }
        } else {
            reply.error = std::string("the connection failed (") + std::strerror(errno) + ")";
            break;
        }
    }
    ::close(fd);

    // "HTTP/1.1 200 OK\r\n...headers...\r\n\r\nbody"; the server closes after the body.
    const size_t headersEnd = in.find("\r\n\r\n");
    int status = 0;
    if (in.rfind("HTTP/1.", 0) != 0 || in.size() < 12 || headersEnd == std::string::npos ||
        std::from_chars(in.data() + 9, in.data() + 12, status).ec != std::errc()) {
        if (reply.error.empty()) reply.error = "the answer from " + host + " is not HTTP";
        return reply;
    }
    std::string headers = in.substr(0, headersEnd);
    reply.body = in.substr(headersEnd + 4);
    for (char& c : headers) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (const size_t at = headers.find("\r\ncontent-length:"); at != std::string::npos) {
        size_t length = 0;
        const char* first = headers.data() + at + 17;
        while (*first == ' ') ++first;
        std::from_chars(first, headers.data() + headers.size(), length);
        if (reply.body.size() < length) {
            if (reply.error.empty()) reply.error = "the answer from " + host + " was cut off";
            return reply;
        }
        reply.body.resize(length);
    }
    reply.status = status;
    reply.error.clear();
    return reply;
}

}  // namespace zb
