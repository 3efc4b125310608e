"""Busca los rectángulos de un fotograma dibujado aquí, un rectángulo oscuro sobre fondo claro, y
escribe los vértices de cada uno, un rectángulo por línea."""
import numpy as np
import rectangulos

frame = np.full((240, 320, 3), 200, np.uint8)
frame[50:150, 60:200] = 30
found = rectangulos.analyse(frame, mode="contornos")
for quad in rectangulos.distinct_quadrilaterals(found.quads):
    print(" ".join(f"{x},{y}" for x, y in quad))
