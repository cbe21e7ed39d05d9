"""Account-panel art (assets/ui/account/): the text field of the login and
registration forms, in the cream and brown of the menu's cards."""
from svgkit import OUTLINE, Doc, path, rrect_d

WHITE = "#ffffff"


def input_field_svg():
    doc = Doc(560, 84)
    doc.add(path(rrect_d(4, 8, 552, 74, 22), OUTLINE, extra=' opacity="0.25"'))
    doc.add(path(rrect_d(4, 4, 552, 72, 22), "#fffaf0", OUTLINE, 6))
    doc.add(path(rrect_d(14, 12, 532, 12, 6), "#f6dcae", extra=' opacity="0.7"'))
    return doc


def all_account_art():
    return {"ui/account/input_field.svg": input_field_svg()}
