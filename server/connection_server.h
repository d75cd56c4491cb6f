#pragma once

#include <httplib.h>

namespace tickvane::server {

// httplib's server with its own connection loop. The library ends a connection after a request
// only when "Connection: close" is spelt in lower case, but the value is case-insensitive and the
// program's raw client sends "Close": without this, each of its requests would wait out the
// keep-alive time-out before the client saw the end of the reply.
class ConnectionServer : public httplib::Server {
private:
    bool process_and_close_socket(socket_t sock) override;
};

} // namespace tickvane::server
