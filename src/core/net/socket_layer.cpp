#include "core/net/socket_layer.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace tickvane {

SocketLayer::SocketLayer()
{
    handles.fill(-1);
}

SocketLayer& SocketLayer::Instance()
{
    static SocketLayer layer;
    return layer;
}

void SocketLayer::Start()
{
    // POSIX sockets need no library start-up; what remains is learning who we are. The address
    // comes from the interfaces rather than a name lookup, so starting never waits on a resolver.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        name[0] = '\0';
    std::string lastAddress;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) == 0) {
        for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
            if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
                continue;
            char text[INET_ADDRSTRLEN] = {};
            const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
            if (inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text))
                lastAddress = text;
        }
        freeifaddrs(interfaces);
    }
    {
        std::lock_guard lock(mutex);
        hostName = name;
        address = lastAddress;
    }
    startError = 0;
    started = true;
}

void SocketLayer::Stop()
{
    {
        std::lock_guard lock(mutex);
        // Shut down, not close: the owner still holds the handle and closes it itself, so a
        // handle number can never be reused under a thread that is still reading it.
        for (int& handle : handles) {
            if (handle >= 0)
                shutdown(handle, SHUT_RDWR);
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    started = false;
}

std::string SocketLayer::LocalHostName() const
{
    std::lock_guard lock(mutex);
    return hostName;
}

std::string SocketLayer::LocalAddress() const
{
    std::lock_guard lock(mutex);
    return address;
}

int SocketLayer::Register(int handle)
{
    std::lock_guard lock(mutex);
    for (int slot = 0; slot < SlotCount; ++slot) {
        if (handles[slot] < 0) {
            handles[slot] = handle;
            return slot;
        }
    }
    return -1;
}

void SocketLayer::Unregister(int slot)
{
    if (slot < 0 || slot >= SlotCount)
        return;
    std::lock_guard lock(mutex);
    handles[slot] = -1;
}

void StartSockets()
{
    SocketLayer::Instance().Start();
}

void StopSockets()
{
    SocketLayer::Instance().Stop();
}

bool SocketsStarted()
{
    return SocketLayer::Instance().Started();
}

} // namespace tickvane
