#pragma once
// Resources compiled into the program: bitmaps, menus, accelerator tables and icons.

#include <cstddef>

// One entry of the table that the build generates from resources/; the table ends with a null type.
struct EmbeddedResource {
    const char* type;   // "BITMAP", "MENU", "ACCELERATORS" or "ICON"
    const char* name;   // the file name without extension
    const unsigned char* data;
    std::size_t size;
};
extern const EmbeddedResource g_embeddedResources[];

struct ResourceData {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    bool lasting = false;  // from the compiled table: the bytes stay where they are until the program ends
};

// Finds a resource by type and name; both compare without regard to case.
// Resources registered at run time are searched first, then the compiled table.
bool FindResourceData(const char* type, const char* name, ResourceData& out);

// Adds a resource at run time (tests use it for data they build themselves).
// The bytes are copied; a later registration of the same type and name replaces the earlier one.
void RegisterResource(const char* type, const char* name, const void* data, std::size_t size);

// Removes every resource registered at run time.
void ClearRegisteredResources();
