// The owner of one resource of the system that a plain function releases
// (a thread to join, a handle to close), for code that includes no system
// header: it releases the resource when it goes out of scope, and can be
// moved but never copied, so nothing is released twice or forgotten.
//
//   using OwnedThread = UniqueResource<void*, &JoinThread>;
//   OwnedThread thread(StartThread());   // joined on scope exit
#pragma once

#include <utility>

template <class Resource, void (*Release)(Resource), Resource None = Resource()>
class UniqueResource {
public:
    UniqueResource() = default;
    explicit UniqueResource(Resource resource) : m_resource(resource) {}
    ~UniqueResource() { Reset(); }

    UniqueResource(UniqueResource&& other) noexcept : m_resource(other.Detach()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept {
        if (this != &other) Reset(other.Detach());
        return *this;
    }
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;

    Resource Get() const { return m_resource; }
    explicit operator bool() const { return m_resource != None; }

    // Gives the resource up without releasing it.
    Resource Detach() { return std::exchange(m_resource, None); }
    // Releases the resource held, then holds `resource`.
    void Reset(Resource resource = None) {
        Resource old = std::exchange(m_resource, resource);
        if (old != None) Release(old);
    }

private:
    Resource m_resource = None;
};
