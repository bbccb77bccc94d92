#!/usr/bin/python3
"""A GTK 3 drag source for end-to-end tests: a small window that drags the
file URIs of its arguments when the left button goes down on it, and, as GTK
file managers do, deletes the files when the drop ends in a move
(drag-data-delete). Usage: gtk_drag_source.py X Y [--move-only] PATH..."""
import os
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

args = sys.argv[1:]
x, y = int(args[0]), int(args[1])
paths = args[2:]
actions = Gdk.DragAction.COPY | Gdk.DragAction.MOVE | Gdk.DragAction.LINK
if paths and paths[0] == "--move-only":
    actions = Gdk.DragAction.MOVE
    paths = paths[1:]
uris = [GLib.filename_to_uri(p, None) for p in paths]


def say(text):
    print(text, flush=True)


def data_get(_widget, _context, data, _info, _time):
    data.set_uris(uris)


def data_delete(_widget, _context):
    for p in paths:
        try:
            os.remove(p)
            say("deleted " + p)
        except OSError:
            pass


def drag_begin(_widget, context):
    # What the target answers while the pointer is over it, so that the test
    # releases the button only once the target has said it takes the drop.
    answered = [0]

    def watch():
        action = int(context.get_selected_action())
        if action != answered[0]:
            answered[0] = action
            say("target action %d" % action)
        return True

    GLib.timeout_add(20, watch)


def drag_end(_widget, context):
    # GDK_ACTION_COPY 2, MOVE 4, LINK 8; 0 when the drop was refused.
    say("drop action %d" % int(context.get_selected_action()))
    GLib.timeout_add(3000, Gtk.main_quit)


window = Gtk.Window(title="tamsel-gtk-drag-source")
window.set_default_size(120, 80)
window.move(x, y)
# Above the file manager windows that earlier backups opened, so the pointer
# presses on the source and not on one of them.
window.set_keep_above(True)
box = Gtk.EventBox()
window.add(box)
box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], actions)
box.drag_source_add_uri_targets()
box.connect("drag-begin", drag_begin)
box.connect("drag-data-get", data_get)
box.connect("drag-data-delete", data_delete)
box.connect("drag-end", drag_end)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
