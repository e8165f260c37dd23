#pragma once

// Holds a ribbon or bar manager in update mode (beginUpdate/endUpdate) for
// the lifetime of the object, also when an error leaves the scope.
template<typename Target>
class ScopedUpdate
{
public:
    explicit ScopedUpdate(Target &target)
        : m_target(target)
    {
        m_target.beginUpdate();
    }
    ~ScopedUpdate() { m_target.endUpdate(); }
    ScopedUpdate(const ScopedUpdate &) = delete;
    ScopedUpdate &operator=(const ScopedUpdate &) = delete;

private:
    Target &m_target;
};
