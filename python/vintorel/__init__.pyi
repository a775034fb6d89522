import os
from typing import Any, Callable, Dict, Iterable, List, Mapping, Optional, Sequence, Tuple, Union

import numpy

class Report(Dict[str, Any]):
    def _repr_html_(self) -> str: ...

class Flight:
    report: Report
    rows: Dict[str, numpy.ndarray]
    columns: List[str]
    times: Optional[numpy.ndarray]
    def frame(self) -> Any: ...
    def _repr_html_(self) -> str: ...

class Rows(List[Dict[str, Any]]):
    def frame(self) -> Any: ...
    def _repr_html_(self) -> str: ...

def inputs() -> List[Dict[str, Any]]: ...
def columns() -> List[Dict[str, Any]]: ...
def fly(
    params: Optional[Mapping[str, Any]] = ...,
    seconds: Optional[float] = ...,
    rate: int = ...,
    at: Iterable[Tuple[float, str, Any]] = ...,
    until: Union[str, Iterable[str]] = ...,
    every: Optional[int] = ...,
    columns: Optional[Sequence[str]] = ...,
    raw: Optional[Mapping[str, Any]] = ...,
    ticks: Optional[int] = ...,
    stats_from: Optional[Union[float, str]] = ...,
    sample_seconds: Optional[float] = ...,
) -> Flight: ...
def fit_motor(path: Union[str, os.PathLike[str]]) -> Dict[str, Dict[str, Any]]: ...
def sweep(
    vary: Optional[Mapping[str, Any]] = ...,
    cases: Union[None, str, os.PathLike[str], Sequence[Mapping[str, Any]], Any] = ...,
    jobs: Optional[int] = ...,
    force: bool = ...,
    *,
    shard: Optional[Union[Tuple[int, int], str]] = ...,
    out: Optional[Union[str, os.PathLike[str]]] = ...,
    client: Any = ...,
    timeout: Optional[float] = ...,
    progress: Union[None, bool, Callable[[int, int], Any]] = ...,
    params: Optional[Mapping[str, Any]] = ...,
    seconds: Optional[float] = ...,
    ticks: Optional[int] = ...,
    rate: int = ...,
    at: Iterable[Tuple[float, str, Any]] = ...,
    until: Union[str, Iterable[str]] = ...,
    raw: Optional[Mapping[str, Any]] = ...,
    stats_from: Optional[Union[float, str]] = ...,
) -> Rows: ...
def envelope(
    span: Union[str, Tuple[float, float, float]] = ...,
    height: Union[str, Tuple[float, float, float]] = ...,
    params: Optional[Mapping[str, Any]] = ...,
    raw: Optional[Mapping[str, Any]] = ...,
    field: Optional[str] = ...,
    *,
    client: Any = ...,
    timeout: Optional[float] = ...,
    progress: Union[None, bool, Callable[[int, int], Any]] = ...,
) -> Rows: ...
def polar(
    speeds: Union[str, Tuple[float, float, float]] = ...,
    heading: float = ...,
    params: Optional[Mapping[str, Any]] = ...,
    raw: Optional[Mapping[str, Any]] = ...,
    *,
    span: Optional[float] = ...,
    height: Optional[float] = ...,
) -> Rows: ...
def sweep_arguments(
    vary: Optional[Mapping[str, Any]] = ...,
    cases: Optional[Union[str, os.PathLike[str]]] = ...,
    **flight: Any,
) -> List[str]: ...
def merge(
    files: Union[str, os.PathLike[str], Iterable[Union[str, os.PathLike[str]]]],
    out: Optional[Union[str, os.PathLike[str]]] = ...,
) -> Rows: ...
