// The owner of one resource of the system (a handle to close, a thread to
// join): it releases the resource when it goes out of scope, and can be
// moved but never copied, so nothing is released twice or forgotten on an
// early return or an exception.
//
// UniqueOwner<Traits> takes what "no resource" is and how one is released
// from Traits (Resource, static None(), static Release(Resource)).
// UniqueResource is the plain case, for code that includes no system
// header: none is Resource(), and a plain function releases it.
//
//   using OwnedThread = UniqueResource<void*, &JoinThread>;
//   OwnedThread thread(StartThread());   // joined on scope exit
//
// framework/win/HandleOwners.h gives the Win32 handles their owners.
#pragma once

#include <utility>

template <class Traits>
class UniqueOwner {
public:
    using Resource = typename Traits::Resource;

    UniqueOwner() = default;
    explicit UniqueOwner(Resource resource) : m_resource(resource) {}
    ~UniqueOwner() { Reset(); }

    UniqueOwner(UniqueOwner&& other) noexcept : m_resource(other.Detach()) {}
    UniqueOwner& operator=(UniqueOwner&& other) noexcept {
        if (this != &other) Reset(other.Detach());
        return *this;
    }
    UniqueOwner(const UniqueOwner&) = delete;
    UniqueOwner& operator=(const UniqueOwner&) = delete;

    Resource Get() const { return m_resource; }
    explicit operator bool() const { return m_resource != Traits::None(); }

    // Gives the resource up without releasing it.
    Resource Detach() { return std::exchange(m_resource, Traits::None()); }
    // Releases the resource held, then holds `resource`.
    void Reset(Resource resource = Traits::None()) {
        Resource old = std::exchange(m_resource, resource);
        if (old != Traits::None()) Traits::Release(old);
    }
    // For a call that hands a new resource back through a pointer
    // (RegOpenKeyExA and the like): what was held is released first.
    Resource* Receive() {
        Reset();
        return &m_resource;
    }

private:
    Resource m_resource = Traits::None();
};

template <class R, void (*ReleaseFn)(R)>
struct ReleasedByFunction {
    using Resource = R;
    static R None() { return R(); }
    static void Release(R resource) { ReleaseFn(resource); }
};

template <class Resource, void (*ReleaseFn)(Resource)>
using UniqueResource = UniqueOwner<ReleasedByFunction<Resource, ReleaseFn>>;
