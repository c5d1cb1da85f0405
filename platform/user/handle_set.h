#pragma once
// The objects behind the handles of one kind (icons, accelerator tables): each is made by its
// Load call and lives until its Destroy call. A handle the set does not hold is refused, never
// followed, so a stale or made-up handle reaches no memory.

#include <map>
#include <memory>

template <typename Object>
class HandleSet {
public:
    // Takes the object; its address is its handle.
    Object* add(std::unique_ptr<Object> object)
    {
        Object* handle = object.get();
        m_objects[handle] = std::move(object);
        return handle;
    }
    bool holds(const Object* handle) const { return m_objects.count(const_cast<Object*>(handle)) != 0; }
    // Deletes the object; false for a handle the set does not hold.
    bool destroy(Object* handle) { return m_objects.erase(handle) != 0; }

private:
    std::map<Object*, std::unique_ptr<Object>> m_objects;
};
