# The compiled module's signatures as inspect.signature and help() show them, and the type
# stubs the build writes for editors, against the module itself.
import ast
import inspect
import pathlib

import pytest

import quarn
from quarn import _quarn, _signatures
from conftest import SOURCE

STUB = pathlib.Path(quarn.__file__).parent / "_quarn.pyi"


def stub_tree():
    return ast.parse(STUB.read_text())


def stub_parameters(fn):
    a = fn.args
    names = [x.arg for x in a.posonlyargs + a.args]
    if a.vararg:
        names.append("*" + a.vararg.arg)
    names += [x.arg for x in a.kwonlyargs]
    if a.kwarg:
        names.append("**" + a.kwarg.arg)
    return [n for n in names if n != "self"]


def runtime_parameters(obj):
    try:
        sig = inspect.signature(obj)
    except (TypeError, ValueError):  # a dunder method left unwrapped: its docstring
        sig = _signatures.signature_of(obj.__doc__)
    names = []
    for p in sig.parameters.values():
        prefix = {p.VAR_POSITIONAL: "*", p.VAR_KEYWORD: "**"}.get(p.kind, "")
        names.append(prefix + p.name)
    return [n for n in names if n != "self"]


def test_every_argument_of_the_bindings_has_a_name():
    unnamed = []
    for name in dir(_quarn):
        obj = getattr(_quarn, name)
        members = vars(obj).items() if isinstance(obj, type) else [(name, obj)]
        for member_name, member in members:
            if member_name.startswith("__"):  # operators: (self, other)
                continue
            doc = getattr(member, "__doc__", None) or ""
            if callable(member) and "arg0" in doc.split("\n")[0]:
                unnamed.append(f"{name}.{member_name}")
    assert unnamed == []


def test_inspect_signature_shows_the_parameters():
    sig = inspect.signature(quarn.run)
    assert list(sig.parameters)[:5] == ["parameters", "forcing", "wind_factor",
                                        "shortwave_factor", "air_temperature_offset"]
    assert sig.parameters["wind_factor"].kind is inspect.Parameter.KEYWORD_ONLY
    assert sig.parameters["wind_factor"].default == 1.0
    assert sig.parameters["forcing"].default is None
    assert str(sig.parameters["parameters"].annotation) == "quarn.Parameters"
    results = quarn.run(quarn.read_parameters(SOURCE / "sample" / "par.inf").replace(step_count=3))
    assert list(inspect.signature(results.temperature_at).parameters) == ["depths", "frame"]
    assert list(inspect.signature(quarn.Parameters).parameters) == quarn.parameter_names()
    assert inspect.signature(quarn.Parameters).parameters["fetch"].default == \
        quarn.Parameters().fetch
    # The wrapped functions still do what the compiled ones do, errors included.
    assert quarn.parameter_names() == _quarn.parameter_names()
    with pytest.raises(quarn.InputError):
        quarn.read_parameters(SOURCE / "no such par.inf")


def test_the_stubs_name_what_the_module_has_with_the_same_parameters():
    tree = stub_tree()
    functions = {n.name: n for n in tree.body if isinstance(n, ast.FunctionDef)}
    classes = {n.name: n for n in tree.body if isinstance(n, ast.ClassDef)}
    public = {n for n in dir(_quarn) if not n.startswith("_")}
    assert set(functions) | set(classes) == public
    for name, fn in functions.items():
        assert stub_parameters(fn) == runtime_parameters(getattr(_quarn, name)), name
    for name, cls in classes.items():
        runtime_class = getattr(_quarn, name)
        for member in cls.body:
            if isinstance(member, ast.FunctionDef) and member.name != "__init__":
                runtime = getattr(runtime_class, member.name)
                if isinstance(runtime, property):
                    continue
                assert stub_parameters(member) == runtime_parameters(runtime), \
                    f"{name}.{member.name}"
            elif isinstance(member, ast.AnnAssign):
                assert name == "InputError" or hasattr(runtime_class, member.target.id)
        public_members = {m for m in dir(runtime_class) if not m.startswith("_")}
        stubbed = {m.name for m in cls.body if isinstance(m, ast.FunctionDef)} | \
            {m.target.id for m in cls.body if isinstance(m, ast.AnnAssign)}
        if name != "InputError":
            assert public_members <= stubbed, f"{name}: {sorted(public_members - stubbed)}"


@pytest.mark.parametrize("line", [
    "def run(parameters: Parameters, forcing: object = None, *, wind_factor: float = 1.0,",
    "def read_parameters(path: os.PathLike) -> Parameters: ...",
    "    def temperature_at(self, depths: List[float], frame: bool = False) -> object: ...",
    "    def seasons(self) -> List[IceSeason]: ...",
    "    step_count: int",
    "    fetch: float",
    "    forcing_file: str",
    "    def start(self) -> Optional[numpy.datetime64]: ...",
    "    def to_pandas(self, names: Literal['snake', 'file'] = 'snake', start: DateTime = None,",
    "class InputError(ValueError):",
])
def test_the_stubs_carry_the_types(line):
    text = STUB.read_text()
    assert any(l.startswith(line) for l in text.splitlines()), line


def test_the_package_ships_its_stubs_and_marker():
    assert (SOURCE / "python" / "quarn" / "py.typed").is_file()
    assert (STUB.parent / "py.typed").is_file()
    compile(STUB.read_text(), str(STUB), "exec")
