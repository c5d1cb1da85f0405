/* A keyboard for the end-to-end tests under a Wayland compositor: one virtual keyboard
 * (zwp_virtual_keyboard_v1) on the compositor's seat, kept for the whole run, so the window under
 * test sees one keyboard that never comes and goes.
 *
 * Reads commands from stdin, one a line, and answers each on stdout once the compositor has
 * taken it:
 *     key COMBO     presses and releases COMBO: keysym names joined by "+", the modifiers
 *                   ctrl, shift and alt first ("ctrl+n", "F10", "Return", "p")
 * Prints "ready" when the keyboard exists, "ok" after each command, "error: ..." for a command it
 * cannot do. Ends at the end of its input. Exit status 1 when no keyboard can be made. */

#define _GNU_SOURCE
#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

struct keyboard {
    struct wl_seat *seat;
    struct zwp_virtual_keyboard_manager_v1 *manager;
    struct zwp_virtual_keyboard_v1 *device;
    struct xkb_keymap *keymap;
    struct xkb_state *state;
};

static void on_global(void *data, struct wl_registry *registry, uint32_t name, const char *interface,
                      uint32_t version)
{
    struct keyboard *kb = data;
    (void)version;
    if (strcmp(interface, wl_seat_interface.name) == 0 && !kb->seat)
        kb->seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        kb->manager = wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1);
}

static void on_global_remove(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = { on_global, on_global_remove };

static uint32_t now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

/* The keymap as a file the compositor maps: the text with its terminating NUL. */
static int send_keymap(struct keyboard *kb)
{
    char *text = xkb_keymap_get_as_string(kb->keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    if (!text)
        return -1;
    size_t size = strlen(text) + 1;
    int fd = memfd_create("virtual-keyboard-keymap", MFD_CLOEXEC);
    int written = fd >= 0 && write(fd, text, size) == (ssize_t)size;
    free(text);
    if (!written) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    zwp_virtual_keyboard_v1_keymap(kb->device, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, (uint32_t)size);
    close(fd);
    return 0;
}

/* The key code (xkb's, evdev + 8) that gives `sym` on the first layout at the lowest level. */
static xkb_keycode_t find_key(struct xkb_keymap *keymap, xkb_keysym_t sym)
{
    for (xkb_level_index_t level = 0; level < 4; ++level) {
        for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap); ++code) {
            const xkb_keysym_t *syms = NULL;
            int n = xkb_keymap_key_get_syms_by_level(keymap, code, 0, level, &syms);
            for (int i = 0; i < n; ++i) {
                if (syms[i] == sym)
                    return code;
            }
        }
    }
    return XKB_KEYCODE_INVALID;
}

/* One key going down or up, followed by the modifier state that leaves, as a keyboard sends. */
static void send_key(struct keyboard *kb, xkb_keycode_t code, int down)
{
    zwp_virtual_keyboard_v1_key(kb->device, now_ms(), code - 8,
                                down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    xkb_state_update_key(kb->state, code, down ? XKB_KEY_DOWN : XKB_KEY_UP);
    zwp_virtual_keyboard_v1_modifiers(kb->device, xkb_state_serialize_mods(kb->state, XKB_STATE_MODS_DEPRESSED),
                                      xkb_state_serialize_mods(kb->state, XKB_STATE_MODS_LATCHED),
                                      xkb_state_serialize_mods(kb->state, XKB_STATE_MODS_LOCKED),
                                      xkb_state_serialize_layout(kb->state, XKB_STATE_LAYOUT_EFFECTIVE));
}

static const char *modifier_keysym(const char *name)
{
    if (strcmp(name, "ctrl") == 0)
        return "Control_L";
    if (strcmp(name, "shift") == 0)
        return "Shift_L";
    if (strcmp(name, "alt") == 0)
        return "Alt_L";
    return name;
}

/* Presses the keys of COMBO in order and releases them in reverse. */
static int press_combo(struct keyboard *kb, char *combo)
{
    xkb_keycode_t codes[8];
    int count = 0;
    for (char *part = strtok(combo, "+"); part; part = strtok(NULL, "+")) {
        xkb_keysym_t sym = xkb_keysym_from_name(modifier_keysym(part), XKB_KEYSYM_NO_FLAGS);
        xkb_keycode_t code = sym == XKB_KEY_NoSymbol ? XKB_KEYCODE_INVALID : find_key(kb->keymap, sym);
        if (code == XKB_KEYCODE_INVALID) {
            printf("error: no key gives \"%s\"\n", part);
            return -1;
        }
        if (count == (int)(sizeof codes / sizeof codes[0])) {
            printf("error: too many keys at once\n");
            return -1;
        }
        codes[count++] = code;
    }
    if (count == 0) {
        printf("error: no key named\n");
        return -1;
    }
    for (int i = 0; i < count; ++i)
        send_key(kb, codes[i], 1);
    for (int i = count - 1; i >= 0; --i)
        send_key(kb, codes[i], 0);
    return 0;
}

int main(void)
{
    struct keyboard kb = { 0 };
    setvbuf(stdout, NULL, _IOLBF, 0);
    struct wl_display *display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "virtual_keyboard: cannot connect to the Wayland compositor\n");
        return 1;
    }
    struct wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &kb);
    wl_display_roundtrip(display);
    if (!kb.seat || !kb.manager) {
        fprintf(stderr, "virtual_keyboard: the compositor offers no %s\n",
                kb.seat ? "zwp_virtual_keyboard_manager_v1" : "seat");
        return 1;
    }
    struct xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    struct xkb_rule_names names = { "evdev", "pc105", "us", "", "" };
    kb.keymap = context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : NULL;
    kb.state = kb.keymap ? xkb_state_new(kb.keymap) : NULL;
    if (!kb.state) {
        fprintf(stderr, "virtual_keyboard: cannot compile the us keymap\n");
        return 1;
    }
    kb.device = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(kb.manager, kb.seat);
    if (send_keymap(&kb) != 0 || wl_display_roundtrip(display) < 0) {
        fprintf(stderr, "virtual_keyboard: the compositor did not take the keyboard\n");
        return 1;
    }
    printf("ready\n");

    char line[256];
    while (fgets(line, sizeof line, stdin)) {
        line[strcspn(line, "\r\n")] = 0;
        if (strncmp(line, "key ", 4) == 0) {
            if (press_combo(&kb, line + 4) != 0)
                continue;
        } else {
            printf("error: unknown command \"%s\"\n", line);
            continue;
        }
        if (wl_display_roundtrip(display) < 0) {
            fprintf(stderr, "virtual_keyboard: the compositor closed the connection\n");
            return 1;
        }
        printf("ok\n");
    }
    zwp_virtual_keyboard_v1_destroy(kb.device);
    wl_display_roundtrip(display);
    xkb_state_unref(kb.state);
    xkb_keymap_unref(kb.keymap);
    xkb_context_unref(context);
    wl_display_disconnect(display);
    return 0;
}
