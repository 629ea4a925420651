/*
 * Serves HTTP on a loopback port with the answers a test's handler gives. The constructor opens
 * the port and starts one thread, which accepts connections and serves them in turn. The
 * destructor writes a byte to a pipe that each poll also watches, then joins the thread. That byte
 * is never read, so the pipe stays readable and ends any later poll as well. The list of requested
 * paths is shared with the test's thread under a mutex.
 */
#include "support/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace glide::testing {

namespace {

// Bounds each single poll, in milliseconds, so a silent client cannot hold the thread for good.
constexpr int kIdleStopMs = 60'000;

// send may take only part of the data, so the loop goes on from the offset reached. MSG_NOSIGNAL
// turns a connection closed by the client into an error return; SIGPIPE would by default end the
// whole test process.
void sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

const char* reasonOf(int status) {
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

HttpServer::HttpServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, which asks the kernel for a free one; getsockname below finds out which it
    // chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(wake_, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("test HTTP server: ") + std::strerror(errno));
    }
    port_ = ntohs(address.sin_port);
    // Started last, since run() uses the listener and the pipe at once. The socket is already
    // listening, so a client that connects right after construction is queued.
    thread_ = std::thread([this] { run(); });
}

HttpServer::~HttpServer() {
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(wake_[1], &byte, 1);
    // Join before closing: until then the thread may still be polling these descriptors.
    thread_.join();
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

std::string HttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> HttpServer::requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

void HttpServer::run() {
    while (true) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        // A timeout or a poll error ends the server just as the wake byte does.
        if (::poll(fds, 2, kIdleStopMs) <= 0 || (fds[1].revents & POLLIN) != 0) {
            return;
        }
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
            serve(client);
            ::close(client);
        }
    }
}

void HttpServer::serve(int client) {
    std::string head;
    char buffer[4096];
    // The head can arrive in pieces, so reading goes on until the blank line that ends it.
    while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd fds[2] = {{client, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, kIdleStopMs) <= 0 || (fds[1].revents & POLLIN) != 0) {
            return;
        }
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) {
            return;
        }
        head.append(buffer, static_cast<std::size_t>(n));
    }
    // "GET /path HTTP/1.1"
    const std::size_t start = head.find(' ') + 1;
    const std::string path = head.substr(start, head.find(' ', start) - start);
    {
        // The lock ends with this block, before the handler runs, so a handler may call requests()
        // itself.
        const std::lock_guard lock(mutex_);
        requests_.push_back(path);
    }
    const HttpAnswer answer = handler_(path);
    if (answer.stall) {
        pollfd wake{wake_[0], POLLIN, 0};
        ::poll(&wake, 1, kIdleStopMs); // until the server stops
        return;
    }
    // With a 5-byte body and announcedLength 10, the client is promised 10 bytes and gets 5 before
    // the close. With announcedLength 0 the larger value is the true 5.
    std::string reply = "HTTP/1.1 " + std::to_string(answer.status) + " " +
                        reasonOf(answer.status) + "\r\nConnection: close\r\nContent-Length: " +
                        std::to_string(std::max(answer.announcedLength, answer.body.size())) +
                        "\r\n";
    for (const auto& header : answer.headers) {
        reply += header + "\r\n";
    }
    reply += "\r\n" + answer.body;
    sendAll(client, reply);
}

} // namespace glide::testing
