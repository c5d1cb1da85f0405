/*
 * Finds resources by type and name, ignoring case, first among those registered at run time and
 * then in the embedded table, so a registered one hides an embedded one of the same type and name.
 */
#include "resources.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

struct RegisteredResource {
    std::string type;
    std::string name;
    std::vector<unsigned char> bytes;
};

std::vector<RegisteredResource>& Registry()
{
    // Built on first use, so it is ready even for a call made during static initialisation.
    static std::vector<RegisteredResource> s_registry;
    return s_registry;
}

bool SameName(const char* a, const char* b)
{
    return strcasecmp(a, b) == 0;
}

} // namespace

bool FindResourceData(const char* type, const char* name, ResourceData& out)
{
    if (type == nullptr || name == nullptr)
        return false;
    for (const RegisteredResource& r : Registry()) {
        if (SameName(r.type.c_str(), type) && SameName(r.name.c_str(), name)) {
            // Points into the registry's own bytes, which registering the same resource again or
            // clearing the registry can invalidate; lasting is set for embedded data only.
            out.data = r.bytes.data();
            out.size = r.bytes.size();
            return true;
        }
    }
    // The table ends at the entry whose type is null.
    for (const EmbeddedResource* r = g_embeddedResources; r->type != nullptr; ++r) {
        if (SameName(r->type, type) && SameName(r->name, name)) {
            out.data = r->data;
            out.size = r->size;
            out.lasting = true;
            return true;
        }
    }
    return false;
}

void RegisterResource(const char* type, const char* name, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (RegisteredResource& r : Registry()) {
        if (SameName(r.type.c_str(), type) && SameName(r.name.c_str(), name)) {
            r.bytes.assign(bytes, bytes + size);
            return;
        }
    }
    Registry().push_back({ type, name, std::vector<unsigned char>(bytes, bytes + size) });
}

void ClearRegisteredResources()
{
    Registry().clear();
}
