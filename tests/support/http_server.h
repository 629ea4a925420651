// A small HTTP/1.1 server on 127.0.0.1 (a free port) for tests of the update's transfers. It
// records each request's path and answers with what the test's handler returns: any status,
// a body, extra headers, a stall (no answer until the server stops), or a body cut short. One
// connection at a time; the destructor (or 60 s without a request) stops it.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace glide::testing {

struct HttpAnswer {
    int status = 200;
    std::string body;
    std::vector<std::string> headers; // "Name: value"
    bool stall = false;               // read the request, then answer nothing
    std::size_t announcedLength = 0;  // > body.size(): Content-Length says more, then close
};

class HttpServer {
public:
    using Handler = std::function<HttpAnswer(const std::string& path)>;
    explicit HttpServer(Handler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    [[nodiscard]] int port() const { return port_; }
    // "http://127.0.0.1:PORT" + path.
    [[nodiscard]] std::string url(const std::string& path) const;
    // The paths requested so far, in order.
    [[nodiscard]] std::vector<std::string> requests() const;

private:
    void run();
    void serve(int client);

    Handler handler_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

} // namespace glide::testing
