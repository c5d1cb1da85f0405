// Painting and presenting: the invalid part a window's program paints, the damage its painting
// leaves, and the composing of menu bar and drop-downs over the picture the backend presents,
// whose client area the program draws in; when the loop presents.
#include "window_internal.h"

#include <algorithm>

namespace {

constexpr COLORREF kBarGrey = RGB(192, 192, 192);
// Beyond this many separate rectangles one bounding rectangle is cheaper to present.
constexpr std::size_t kMaxDamageRects = 32;

bool Touches(const RECT& a, const RECT& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

} // namespace

using namespace user_internal;

void WindowObject::addDamage(const RECT& r)
{
    RECT c { std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, pictureWidth()),
             std::min<LONG>(r.bottom, pictureHeight()) };
    if (c.left >= c.right || c.top >= c.bottom)
        return;
    // Rectangles that touch are merged: a moving sprite's old and new places become one.
    for (RECT& d : damage) {
        if (Touches(d, c)) {
            UnionRect(&d, &d, &c);
            return;
        }
    }
    damage.push_back(c);
    if (damage.size() > kMaxDamageRects) {
        RECT all = damage.front();
        for (const RECT& d : damage)
            UnionRect(&all, &all, &d);
        damage.assign(1, all);
    }
}

void WindowObject::damageAll()
{
    damage.assign(1, RECT { 0, 0, pictureWidth(), pictureHeight() });
    barDirty = true;
}

void WindowObject::invalidate(const RECT* clientRect, bool erase)
{
    RECT all { 0, 0, clientWidth, clientHeight };
    RECT r = all;
    if (clientRect && !IntersectRect(&r, clientRect, &all))
        return;
    if (invalid)
        UnionRect(&invalidRect, &invalidRect, &r);
    else
        invalidRect = r;
    invalid = true;
    eraseBackground = eraseBackground || erase;
}

void WindowObject::present()
{
    if (!backendWindow || !visible)
        return;
    if (mapPending ? invalid : damage.empty() && !barDirty)
        return;
    // The rectangles are taken out of damage and its storage handed back afterwards, so
    // presenting a tick allocates nothing.
    std::vector<RECT> rects;
    rects.swap(damage);
    if (barDirty) {
        RECT bar { 0, 0, pictureWidth(), qrx::kMenuBarHeight };
        if (menuView && pictureDC)
            menuView->paintBar(*pictureDC, bar);
        else if (pictureDC)
            pictureDC->FillSolidRect(&bar, kBarGrey);
        rects.push_back(bar);
        barDirty = false;
    }
    RECT all { 0, 0, pictureWidth(), pictureHeight() };
    if (!mapPending) {
        all = rects.front();
        for (const RECT& r : rects)
            UnionRect(&all, &all, &r);
    }
    RECT covered {};
    const bool overlay = paintOverlay(all, covered);
    if (mapPending) {
        // Shown, the backend presents the whole picture.
        mapPending = false;
        backendWindow->show(true);
        mapped = true;
        if (iconPending) {
            iconPending = false;
            showIcon();
        }
    } else {
        backendWindow->present(rects.data(), int(rects.size()));
    }
    if (overlay)
        restoreUnderOverlay(covered);
    if (damage.empty()) {
        rects.clear();
        damage.swap(rects);
    }
}

// Drop-downs are composed over the client area for the present only: the program's pixels under
// them stay its own, for its raster operations to read and for the screen once the menu closes.
bool WindowObject::paintOverlay(const RECT& dirty, RECT& covered)
{
    if (!menuView || !pictureDC || !menuView->tracking())
        return false;
    const RECT bounds = menuView->overlayBounds();
    if (!IntersectRect(&covered, &bounds, &dirty))
        return false;
    std::uint32_t* picture = backendWindow->pixels();
    const std::size_t pitch = std::size_t(backendWindow->pitch());
    const std::size_t width = std::size_t(covered.right - covered.left);
    underOverlay.resize(width * std::size_t(covered.bottom - covered.top));
    for (LONG y = covered.top; y < covered.bottom; ++y) {
        const std::uint32_t* row = picture + std::size_t(y) * pitch + std::size_t(covered.left);
        std::copy(row, row + width, underOverlay.data() + std::size_t(y - covered.top) * width);
    }
    menuView->paintOverlay(*pictureDC, dirty);
    return true;
}

void WindowObject::restoreUnderOverlay(const RECT& covered)
{
    std::uint32_t* picture = backendWindow->pixels();
    const std::size_t pitch = std::size_t(backendWindow->pitch());
    const std::size_t width = std::size_t(covered.right - covered.left);
    for (LONG y = covered.top; y < covered.bottom; ++y) {
        const std::uint32_t* saved = underOverlay.data() + std::size_t(y - covered.top) * width;
        std::copy(saved, saved + width, picture + std::size_t(y) * pitch + std::size_t(covered.left));
    }
}

namespace user_internal {

void PresentAll(MessageQueue& queue)
{
    for (WindowObject* window : queue.windows)
        window->present();
}

// Before the loop sleeps. While a periodic deadline runs (the game's tick) the picture goes out
// once per tick, with what input changed in between: presenting every mouse move on its own
// would cost a round trip to the display each, for nothing anyone sees at 40 ticks a second.
// Without one it goes out as input arrives.
void PresentBeforeWait(MessageQueue& queue, const qrx::DeadlineList& deadlines)
{
    if (deadlines.periodic() && deadlines.callsMade() == queue.presentedAtCall)
        return;
    queue.presentedAtCall = deadlines.callsMade();
    PresentAll(queue);
}

} // namespace user_internal

void CWnd::UpdateWindow()
{
    WindowObject* window = Lookup(m_hWnd);
    if (window && window->visible && window->invalid)
        SendMessage(WM_PAINT);
}

void CWnd::Invalidate(BOOL bErase)
{
    InvalidateRect(nullptr, bErase);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    if (WindowObject* window = Lookup(m_hWnd))
        window->invalidate(lpRect, bErase != FALSE);
}

BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL)
{
    WindowObject* window = Lookup(m_hWnd);
    bool invalid = window && window->invalid;
    if (lpRect)
        *lpRect = invalid ? window->invalidRect : RECT { 0, 0, 0, 0 };
    return invalid;
}

CDC* CWnd::GetDC()
{
    WindowObject* window = Lookup(m_hWnd);
    return window && window->ownDC->m_hDC ? window->ownDC.get() : nullptr;
}

CDC* CWnd::BeginPaint(PAINTSTRUCT* lpPaint)
{
    WindowObject* window = Lookup(m_hWnd);
    if (!window || !lpPaint)
        return nullptr;
    lpPaint->rcPaint = window->invalid ? window->invalidRect : RECT { 0, 0, 0, 0 };
    lpPaint->fErase = window->eraseBackground;
    window->invalid = false;
    window->eraseBackground = false;
    CDC* dc = GetDC();
    lpPaint->hdc = dc ? dc->m_hDC : nullptr;
    return dc;
}

// The window's own DC was only lent to the painting.
void CWnd::EndPaint(const PAINTSTRUCT*) {}
