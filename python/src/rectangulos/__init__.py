"""Busca rectángulos y rectas en fotogramas de vídeo (Detección de rectángulos).

analyse() analiza un fotograma; distinct_quadrilaterals() deja uno de los cuadriláteros hallados
para un mismo contorno; filter_detections() deja lo hallado que pasa unos filtros; modes son
los modos de analyse(), los nombres del --modo de rectangulos-cli. Tracker sigue lo que analyse()
halla de un fotograma a otro; crop() endereza un cuadrilátero.
"""
from . import _rectangulos
from ._rectangulos import (FrameAnalysis, Track, TrackCrop, TrackedFrame, Tracker, __version__,
                           modes)

__all__ = ["FrameAnalysis", "Track", "TrackCrop", "TrackedFrame", "Tracker", "__version__",
           "analyse", "crop", "distinct_quadrilaterals", "filter_detections", "modes"]


def analyse(image, mode="contornos", threshold=40, images=True, region=None):
    """Analiza un fotograma de vídeo.

    image: un array de NumPy de uint8 en el orden BGR, aunque sus píxeles no estén seguidos en
    memoria: alto × ancho × 3, o alto × ancho (gris) o alto × ancho × 4 (BGRA), que se pasan
    antes a BGR como hace cv2.cvtColor.
    mode: uno de rectangulos.modes, los nombres del --modo de rectangulos-cli.
    threshold: de 1 a 100, como el --umbral de rectangulos-cli; el modo contornos no lo usa.
    images: False deja annotated y edges en None, más rápido cuando solo se guarda lo hallado.
    region: None (la imagen entera) o (x, y, ancho, alto) en píxeles: se analiza solo esa parte,
    recortada a la imagen, y lo hallado se da en las coordenadas de la imagen (los
    cuadriláteros y segmentos movidos por la esquina (x, y); de cada recta, theta igual y
    rho + x·cos(theta) + y·sin(theta)); annotated y edges son del tamaño de la imagen, con el
    dibujo de la región en su sitio y los bordes en negro fuera de ella.

    Devuelve un FrameAnalysis, que se puede serializar con pickle. Lanza TypeError si image no
    es un array de uint8 o si otro argumento es de otro tipo (threshold no puede ser un bool),
    y ValueError si image tiene otra forma o ningún píxel, si el modo no existe, si threshold
    no está entre 1 y 100 o si region no tiene ningún píxel de la imagen; ningún mensaje
    muestra la imagen. Lanza también ValueError, con el motivo, antes de copiar la imagen, si
    el modo no puede analizar un fotograma de su forma (uno que necesitaría más de 1000 MB o de
    200 s, como una tira de 2000000 × 1 píxeles en el modo "hough"). Los demás hilos de Python
    siguen mientras se analiza el fotograma.
    """
    return _rectangulos.analyse(image, mode, threshold, images, region)


def distinct_quadrilaterals(quads):
    """Los cuadriláteros distintos de quads (N × 4 × 2 enteros, como FrameAnalysis.quads), en su
    orden, como un array de int32 de esa forma: el modo contornos halla un mismo contorno varias
    veces, a pocos píxeles, y se deja fuera un cuadrilátero cuando cada una de sus esquinas está
    a 8 píxeles o menos de una esquina de otro ya guardado, y cada esquina de aquel a 8 píxeles
    o menos de una de las suyas (la cuenta de rectángulos del panel).
    """
    return _rectangulos.distinct_quadrilaterals(quads)


def filter_detections(found, area=None, aspect=None, direction=None, min_length=None):
    """Lo que found (un FrameAnalysis) halló que pasa todos los filtros dados, en su orden, como
    un FrameAnalysis nuevo con las mismas imágenes (dibujadas con todo lo hallado). Cada filtro
    está apagado con None.

    area: (mínimo, máximo), el área de los cuadriláteros en píxeles cuadrados, 0 <= mínimo <=
    máximo.
    aspect: (mínimo, máximo), el aspecto de los cuadriláteros: la mayor entre la menor de las
    longitudes medias de sus dos pares de lados opuestos, 1 <= mínimo <= máximo.
    direction: (desde, hasta), la dirección de rectas y segmentos en grados, de 0 (horizontal) a
    180, contra las agujas del reloj en pantalla; desde mayor que hasta da la vuelta por 0: (170,
    10) deja los que están a 10 grados o menos de la horizontal.
    min_length: la longitud mínima de los segmentos, en píxeles, 0 o más.

    Lanza TypeError si un filtro es de otro tipo y ValueError si se sale de esos márgenes.
    """
    return _rectangulos.filter_detections(found, area, aspect, direction, min_length)


def crop(image, corners, longest_side=1024):
    """El cuadrilátero de esquinas corners (4 × 2 números, como Track.corners) de image (un array
    de NumPy de uint8, gris, BGR o BGRA), enderezado por una transformación de perspectiva a las
    proporciones del rectángulo, que se estiman de sus esquinas: corners[0] va a la esquina
    superior izquierda del recorte, y la esquina que le sigue en el sentido de las agujas del
    reloj a la superior derecha. Tiene más o menos los píxeles que cubre el cuadrilátero, con
    longest_side como mucho (y el doble del lado mayor de image) en su lado mayor; lo que cae
    fuera de image queda negro. Devuelve un array nuevo de uint8 con los canales de image. Lanza
    TypeError si image no es un array de uint8 o longest_side no es un int, y ValueError si image
    tiene otra forma, si corners no son 4 × 2 números finitos que encierren alguna superficie o
    si longest_side es menor que 1.
    """
    return _rectangulos.crop(image, corners, longest_side)
