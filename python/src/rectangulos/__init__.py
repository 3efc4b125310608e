"""Finds rectangles and straight lines in video frames (Detección de rectángulos).

analyse() analyses one frame; distinct_quadrilaterals() keeps one of the quadrilaterals found
for the same outline; modes are analyse()'s modes, the names of rectangulos-cli's --modo.
Tracker follows what analyse() finds from frame to frame; crop() straightens a quadrilateral.
"""
from . import _rectangulos
from ._rectangulos import (FrameAnalysis, Track, TrackCrop, TrackedFrame, Tracker, __version__,
                           modes)

__all__ = ["FrameAnalysis", "Track", "TrackCrop", "TrackedFrame", "Tracker", "__version__",
           "analyse", "crop", "distinct_quadrilaterals", "modes"]


def analyse(image, mode="contornos", threshold=40, images=True):
    """Analyses one video frame.

    image: a NumPy uint8 array in BGR order (any strides): height x width x 3, or height x width
    (grey) or height x width x 4 (BGRA), converted to BGR first as cv2.cvtColor does.
    mode: one of rectangulos.modes, the names of rectangulos-cli's --modo.
    threshold: 1 to 100, as rectangulos-cli's --umbral; the contours mode does not use it.
    images: False leaves annotated and edges None, which is quicker when only what was found
    is kept.

    Returns a FrameAnalysis, which pickles. Raises TypeError for an image that is not a uint8
    array or an argument of another type, and ValueError for an image of another shape, an
    empty one, an unknown mode or a threshold out of range; no message shows the image. Other
    Python threads run while the frame is analysed.
    """
    return _rectangulos.analyse(image, mode, threshold, images)


def distinct_quadrilaterals(quads):
    """The distinct quadrilaterals of quads (N x 4 x 2 integers, as FrameAnalysis.quads), in
    their order, as an int32 array of that shape: the contours mode finds one outline several
    times, a few pixels apart, and a quadrilateral is left out when each of its corners lies
    within 8 pixels of a corner of one kept before it, and each of that one's corners within 8
    pixels of one of its own (the panel's count of rectangles).
    """
    return _rectangulos.distinct_quadrilaterals(quads)


def crop(image, corners, longest_side=1024):
    """The quadrilateral corners (4 x 2 numbers, as Track.corners) of image (a NumPy uint8
    array, grey, BGR or BGRA) straightened by a perspective transform to the rectangle's own
    proportions, estimated from its corners: corners[0] at the crop's top-left, the corner after
    it clockwise at its top-right. About as many pixels as the quadrilateral covers, at most
    longest_side (and twice the image's longest side) on its longest side; parts outside the
    image are black. Returns a new uint8 array with the image's channels. Raises TypeError for
    an image that is not a uint8 array, ValueError for one of another shape, corners that are
    not 4 x 2 finite numbers enclosing some area, or a longest_side under 1.
    """
    return _rectangulos.crop(image, corners, longest_side)
