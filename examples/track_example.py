"""Sigue un rectángulo oscuro que cruza unos fotogramas dibujados aquí y falta en tres de cada
diez, y escribe los objetos seguidos de cada fotograma, uno por línea (fotograma, id, estado,
esquinas), y luego el tamaño del recorte guardado de cada objeto que llegó a estable. El modo
de contornos halla también el borde del propio fotograma: un segundo objeto, quieto."""
import numpy as np
import rectangulos

tracker = rectangulos.Tracker(best_crops=True)
for i in range(30):
    frame = np.full((240, 320, 3), 200, np.uint8)
    if i % 10 < 7:
        frame[50:150, 40 + 4 * i:180 + 4 * i] = 30
    found = rectangulos.analyse(frame, mode="contornos", images=False)
    for track in tracker.update(found, i / 30, frame).tracks:
        assert track.corners is not None
        corners = " ".join(f"{x:.1f},{y:.1f}" for x, y in track.corners)
        print(f"{i} {track.id} {track.state} {corners}")
for crop in tracker.finish().crops:
    print(f"{crop.id}: {crop.image.shape[1]} x {crop.image.shape[0]}")
