"""Los tipos del paquete rectangulos, para los comprobadores de tipos (mypy --strict)."""
from typing import Any, Final, Optional

import numpy as np
import numpy.typing as npt

__version__: Final[str]
modes: Final[tuple[str, ...]]

class FrameAnalysis:
    @property
    def mode(self) -> str: ...
    @property
    def quads(self) -> npt.NDArray[np.int32]: ...
    @property
    def lines(self) -> npt.NDArray[np.float32]: ...
    @property
    def segments(self) -> npt.NDArray[np.int32]: ...
    @property
    def annotated(self) -> Optional[npt.NDArray[np.uint8]]: ...
    @property
    def edges(self) -> Optional[npt.NDArray[np.uint8]]: ...

def analyse(
    image: npt.NDArray[np.uint8],
    mode: str = ...,
    threshold: int = ...,
    images: bool = ...,
    region: Optional[tuple[int, int, int, int]] = ...,
) -> FrameAnalysis: ...
def distinct_quadrilaterals(quads: npt.NDArray[np.integer[Any]]) -> npt.NDArray[np.int32]: ...
def filter_detections(
    found: FrameAnalysis,
    area: Optional[tuple[float, float]] = ...,
    aspect: Optional[tuple[float, float]] = ...,
    direction: Optional[tuple[float, float]] = ...,
    min_length: Optional[float] = ...,
) -> FrameAnalysis: ...
