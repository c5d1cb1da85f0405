// The pictures of a program's first paint, decoded on a worker thread at start.
//
// The worker gets each picture's bytes (found beforehand, on the calling thread) and a vector to
// decode into, and touches nothing else: the bitmap objects are made on the drawing thread when
// the pictures are taken.

#include "picture_start.h"

#include "gdi_internal.h"
#include "resources.h"

#include <string>
#include <strings.h>
#include <system_error>
#include <vector>

namespace gdi {
namespace {

struct PictureAhead {
    std::string name;
    ResourceData data;
    DecodedPicture picture;   // written by the worker
    bool decoded = false;     // written by the worker
    bool taken = false;
};

class PicturesAhead {
public:
    ~PicturesAhead() { join(); }

    void start(std::initializer_list<const char*> names)
    {
        join();
        m_pictures.clear();
        for (const char* name : names) {
            PictureAhead ahead;
            if (name && FindResourceData("BITMAP", name, ahead.data)) {
                ahead.name = name;
                m_pictures.push_back(std::move(ahead));
            }
        }
        if (m_pictures.empty())
            return;
        try {
            m_worker = StartWorker([this] {
                for (PictureAhead& ahead : m_pictures)
                    ahead.decoded = DecodeDibPixels(ahead.data.data, ahead.data.size, ahead.picture);
            });
        } catch (const std::system_error&) {
            // No thread to be had: every picture is decoded where it is loaded.
            m_pictures.clear();
        }
    }

    GdiObjectData* take(const char* name)
    {
        if (m_pictures.empty() || name == nullptr)
            return nullptr;
        join();
        for (PictureAhead& ahead : m_pictures) {
            if (ahead.taken || strcasecmp(ahead.name.c_str(), name) != 0)
                continue;
            ahead.taken = true;
            return ahead.decoded ? AdoptDecodedPicture(std::move(ahead.picture)) : nullptr;
        }
        return nullptr;
    }

private:
    void join()
    {
        if (m_worker.joinable())
            m_worker.join();
    }

    std::vector<PictureAhead> m_pictures;
    std::thread m_worker;
};

PicturesAhead& Ahead()
{
    static PicturesAhead s_ahead;
    return s_ahead;
}

} // namespace

GdiObjectData* TakePictureDecodedAhead(const char* name)
{
    return Ahead().take(name);
}

void StartPictureDecoding(std::initializer_list<const char*> names)
{
    Ahead().start(names);
}

} // namespace gdi
