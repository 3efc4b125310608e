"""Finds the rectangles in a frame drawn here, a dark rectangle on a light background, and
prints the vertices of each, one rectangle a line."""
import numpy as np
import rectangulos

frame = np.full((240, 320, 3), 200, np.uint8)
frame[50:150, 60:200] = 30
found = rectangulos.analyse(frame, mode="contornos")
for quad in rectangulos.distinct_quadrilaterals(found.quads):
    print(" ".join(f"{x},{y}" for x, y in quad))
