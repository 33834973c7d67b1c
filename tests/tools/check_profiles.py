#!/usr/bin/python3
"""Checks the binding profiles and the settings file that ship beside the
game:

    check_profiles.py DATA_DIR

Each profile is read by the rules of the game's profile reader (lines of
key = value, "//" comments, the keys ctl, mode, bind and menu, binding
fields split at "|" and ":", words looked up without regard to case in the
input vocabulary below). A profile passes when no line, field or word is
unknown, no binding would be dropped or never work, no input of a pad or
the keyboard is given two jobs at once, Escape, mouse axes and pad hats
are left alone, and every action a player uses is bound. Prints what fails
and exits 1 then.
"""

import os
import sys

# The input vocabulary: key -> (group, number). Groups: 1 device, 2 axis or
# action, 3 context, 4 binding kind.
VOCABULARY = {
    "ControllerAxis": (1, 1), "ControllerButton": (1, 2), "ControllerSlider": (1, 3), "ControllerPOV": (1, 4),
    "Keyboard": (1, 5), "MouseAxis": (1, 6), "MouseButton": (1, 7), "MouseWheel": (1, 8),
    "Yaw": (2, 1), "Pitch": (2, 2), "Roll": (2, 3), "Vertical": (2, 4), "Lateral": (2, 5), "Throttle": (2, 6),
    "ThrottleFullAhead": (2, 7), "ThrottleFullStop": (2, 8), "ThrottleFullReverse": (2, 9),
    "ThrottleHalfStepUp": (2, 10), "ThrottleHalfStepDown": (2, 11), "Fire1": (2, 12), "Drift": (2, 13),
    "Autopilot": (2, 14), "TargetAhead": (2, 15), "TargetScan": (2, 16), "TargetNext": (2, 17),
    "TargetPrev": (2, 18), "TargetFilterNext": (2, 19), "TargetFilterPrev": (2, 20), "Inter": (2, 21),
    "Camera": (2, 22), "CameraRotateLeft": (2, 23), "CameraRotateRight": (2, 24), "CameraReset": (2, 25),
    "CameraRotateX": (2, 26), "CameraRotateY": (2, 27), "CameraRotateZ": (2, 28), "CameraDist": (2, 29),
    "Hud": (2, 30), "PipSys": (2, 31), "PipEng": (2, 32), "PipWep": (2, 33), "PipDefault": (2, 34),
    "Menu": (2, 35), "MenuUp": (2, 36), "MenuDown": (2, 37), "MenuLeft": (2, 38), "MenuRight": (2, 39),
    "MenuConfirm": (2, 40), "MenuBack": (2, 41), "Pause": (2, 42), "Restart": (2, 43), "Screenshot": (2, 44),
    "Global": (3, 1), "Playing": (3, 2), "Paused": (3, 3),
    "Inc": (4, 1), "Dec": (4, 2), "Press": (4, 3),
}
LOWER = {key.lower(): value for key, value in VOCABULARY.items()}
ACTION_NAMES = {number: key for key, (group, number) in VOCABULARY.items() if group == 2}

AXES = {1, 2, 3, 4, 5, 6, 26, 27, 28, 29}
# The axes summed whatever menu is open (the throttle steps only for the
# open menu's bindings, as actions do).
MENU_BLIND_AXES = AXES - {6}
# What a player does: every action but the menu's navigation, which does
# nothing, and the axes, which are flown rather than pressed.
PLAYER_ACTIONS = set(range(7, 26)) | set(range(30, 35)) | {42, 43, 44}
# The states an action works in, by its number.
PLAYING_ONLY = set(range(1, 22)) | set(range(31, 35)) | set(range(36, 42))
ESCAPE = 27


def lookup(group, word):
    found = LOWER.get(word.lower())
    return found[1] if found and found[0] == group else 0


def number(text):
    """The engine's text-to-integer: leading digits with an optional sign."""
    text = text.strip()
    sign, digits = 1, ""
    if text[:1] in "+-":
        sign, text = (-1 if text[0] == "-" else 1), text[1:]
    for ch in text:
        if not ch.isdigit():
            break
        digits += ch
    return sign * int(digits) if digits else 0


def fields(value):
    """A binding's or menu's fields as (lower-cased name, value); a field
    without ":" as (None, its text)."""
    for piece in value.split("|"):
        piece = piece.strip()
        if ":" not in piece:
            yield None, piece
            continue
        name, rest = piece.split(":")[0:2]
        yield name.strip().lower(), rest.strip()


def read_profile(path, problems):
    """The profile's controllers, bindings and menus, with a problem noted
    for everything the reader would ignore, drop or never use."""
    controllers, bindings, menus = [], [], []
    context = 0
    with open(path, encoding="ascii") as f:
        lines = f.read().split("\n")
    for number_, raw in enumerate(lines, 1):
        where = "%s:%d" % (os.path.basename(path), number_)
        line = raw.strip(" ")
        if "\t" in raw or raw != raw.rstrip():
            problems.append("%s: tab or trailing space" % where)
        if line.startswith("//") or line == "":
            continue
        if "=" not in line:
            problems.append("%s: neither a comment nor key = value" % where)
            continue
        key, value = (part.strip(" ") for part in line.split("=", 1))
        lower = key.lower()
        if lower == "ctl" or lower.startswith("ctl:"):
            name, _, text = value.partition(":")
            if name.strip().lower() != "name" or not text.strip():
                problems.append("%s: a controller line without a name" % where)
            controllers.append(text.strip())
        elif lower == "mode":
            context = lookup(3, value)
            if not context:
                problems.append("%s: unknown context %r" % (where, value))
        elif lower == "menu" or lower.startswith("menu:"):
            menu = {"name": "", "action": 0}
            for name, text in fields(value):
                if name == "name":
                    menu["name"] = text
                elif name == "action":
                    menu["action"] = lookup(2, text)
                    if not menu["action"]:
                        problems.append("%s: unknown menu action %r" % (where, text))
                else:
                    problems.append("%s: unknown menu field %r" % (where, name or text))
            menus.append(menu)
        elif lower == "bind":
            b = {"controller": -1, "value": 0, "action": 0, "kind": 0, "device": 0, "invert": False,
                 "context": context, "menu": -1, "line": where}
            for name, text in fields(value):
                if name == "ctl":
                    b["controller"] = number(text)
                elif name == "cat":
                    b["action"] = lookup(2, text)
                    if not b["action"]:
                        problems.append("%s: unknown action %r" % (where, text))
                elif name == "sub":
                    b["kind"] = lookup(4, text)
                    if not b["kind"]:
                        problems.append("%s: unknown kind %r" % (where, text))
                elif name == "type":
                    b["device"] = lookup(1, text)
                    if not b["device"]:
                        problems.append("%s: unknown device %r" % (where, text))
                elif name == "menu":
                    b["menu"] = number(text)
                elif name == "value":
                    b["value"] = number(text)
                elif name == "inv":
                    b["invert"] = text == "1"
                else:
                    problems.append("%s: unknown binding field %r" % (where, name or text))
            if b["device"] in (2, 5, 7) and b["kind"] == 0:
                b["kind"] = 3
            if not context:
                problems.append("%s: a binding before any mode line never works" % where)
            bindings.append(b)
        else:
            problems.append("%s: unknown key %r" % (where, key))
    for b in bindings:
        if b["menu"] >= len(menus) or b["controller"] >= len(controllers) or \
                (b["device"] in (1, 2, 3, 4) and b["controller"] < 0):
            problems.append("%s: the reader drops this binding" % b["line"])
    return controllers, bindings, menus


def states(context):
    return {1: {2, 3}, 2: {2}, 3: {3}}.get(context, set())


def check_binding(b, problems):
    where, device, value, action = b["line"], b["device"], b["value"], b["action"]
    if device == 4:
        problems.append("%s: a pad hat (the engine answers every hat of a pad with 'up')" % where)
    if device == 6:
        problems.append("%s: a mouse axis (it turns the ship until the mouse first moves)" % where)
    if device == 5 and value == ESCAPE:
        problems.append("%s: Escape is bound (it ends the program)" % where)
    ranges = {1: range(1, 7), 2: [v for v in range(1, 17) if v not in (11, 12)], 5: range(1, 512),
              7: range(1, 6), 8: (1, 2)}
    if device in ranges and value not in ranges[device]:
        problems.append("%s: value %d is no input of its device" % (where, value))
    if device in (1, 2, 3, 4) and b["controller"] != 0:
        problems.append("%s: a controller binding not on controller 0" % where)
    if action in PLAYING_ONLY and b["context"] == 3:
        problems.append("%s: %s never works while paused" % (where, ACTION_NAMES[action]))
    if device == 1 and action in AXES and b["kind"]:
        problems.append("%s: a kind on a pad axis does nothing" % where)


def check_profile(path, problems, pad):
    controllers, bindings, menus = read_profile(path, problems)
    for b in bindings:
        check_binding(b, problems)
    # Two jobs for one input in the same state and menu: the press counts
    # for both. Axes work whatever menu is open, so an axis binding claims
    # its input in every menu.
    claims = {}
    for b in bindings:
        menus_of = {-1} | set(range(len(menus))) if b["action"] in MENU_BLIND_AXES else {b["menu"]}
        for state in states(b["context"]):
            for menu in menus_of:
                claims.setdefault((b["device"], b["value"], state, menu), []).append(b)
    for (device, value, state, menu), found in sorted(claims.items()):
        actions = {ACTION_NAMES[b["action"]] for b in found}
        if len(found) > 1:
            problems.append("%s: device %d input %d has %d jobs (%s) in state %d, menu %d" % (
                os.path.basename(path), device, value, len(found), ", ".join(sorted(actions)), state, menu))
    # Digital inputs on an axis drive it both ways.
    for action in AXES:
        kinds = {b["kind"] for b in bindings if b["action"] == action and b["device"] in (2, 3, 4, 5, 7, 8)}
        if kinds and kinds != {1, 2}:
            problems.append("%s: %s is driven by keys one way only" % (os.path.basename(path), ACTION_NAMES[action]))
    # A menu's own action runs on a tap of the menu's binding.
    tapped = {m["action"] for m in menus}
    bound = {b["action"] for b in bindings} | tapped
    for action in sorted(PLAYER_ACTIONS - bound):
        problems.append("%s: %s is not bound" % (os.path.basename(path), ACTION_NAMES[action]))
    if pad:
        if controllers != ["XInput Device"]:
            problems.append("%s: the controller is not the XInput pad" % os.path.basename(path))
        openers = [b for b in bindings if b["action"] == 35]
        if len(menus) != 1 or len(openers) != 1 or openers[0]["device"] != 2 or openers[0]["menu"] != 0:
            problems.append("%s: not one menu opened by one held pad button" % os.path.basename(path))
        elif [b for b in bindings if b["menu"] == 0][0] is not openers[0]:
            problems.append("%s: the menu's own binding is not its first row" % os.path.basename(path))
        on_pad = {b["action"] for b in bindings if b["device"] in (1, 2)} | tapped
        # The pad's buttons run out before the two half steps, which the
        # full steps stand in for.
        for action in sorted(PLAYER_ACTIONS - on_pad - {10, 11}):
            problems.append("%s: %s is not on the pad" % (os.path.basename(path), ACTION_NAMES[action]))
    elif controllers or menus:
        problems.append("%s: the keyboard profile names a controller or a menu" % os.path.basename(path))
    return bindings


def check_settings(path, problems):
    expected = {"fullscreen": "0", "vsync": "1", "antialias": "1", "showdebug": "0", "smartpause": "0",
                "volume": "50", "profile": "auto"}
    found = {}
    with open(path, encoding="ascii") as f:
        for raw in f.read().split("\n"):
            line = raw.strip(" ")
            if line.startswith("//") or "=" not in line:
                continue
            key, value = (part.strip(" ") for part in line.split("=", 1))
            if key.lower() in found:
                problems.append("config.txt: %s twice" % key)
            found[key.lower()] = value
    if found != expected:
        problems.append("config.txt: %s instead of %s" % (sorted(found.items()), sorted(expected.items())))


def main():
    data = sys.argv[1]
    problems = []
    check_profile(os.path.join(data, "keyboard.txt"), problems, pad=False)
    check_profile(os.path.join(data, "xinput.txt"), problems, pad=True)
    # The pad profile carries the keyboard's bindings, the same lines.
    with open(os.path.join(data, "keyboard.txt")) as f:
        keyboard = f.read()
    with open(os.path.join(data, "xinput.txt")) as f:
        pad = f.read()
    body = keyboard[keyboard.index("mode = Playing"):]
    if not pad.endswith("\n" + body):
        problems.append("xinput.txt: its keyboard part differs from keyboard.txt")
    check_settings(os.path.join(data, "config.txt"), problems)
    for p in problems:
        print(p)
    print("%d problems" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
